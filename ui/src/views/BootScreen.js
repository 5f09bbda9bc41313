import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Mark } from "./Mark";
export function BootScreen() {
    return (_jsxs("main", { className: "boot", "aria-busy": "true", children: [_jsx(Mark, { size: 22 }), _jsx("h1", { className: "boot__name", children: "Calmora" }), _jsx("p", { className: "boot__note", role: "status", children: "Opening your vault\u2026" })] }));
}
