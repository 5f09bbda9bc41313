import { jsx as _jsx } from "react/jsx-runtime";
import "@fontsource-variable/inter";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "./views/AppRoot";
import "./styles/tokens.css";
import "./styles/base.css";
import "./styles/app.css";
const root = document.getElementById("root");
if (root) {
    createRoot(root).render(_jsx(StrictMode, { children: _jsx(AppRoot, {}) }));
}
