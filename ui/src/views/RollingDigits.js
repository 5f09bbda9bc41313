import { jsx as _jsx } from "react/jsx-runtime";
/**
 * Text whose digits each slide in when they change; other characters stay put. Each digit is keyed
 * by its value, so only a changed digit is replaced and animated.
 */
export function RollingDigits({ text }) {
    return (_jsx("span", { className: "rolling", "aria-hidden": "true", children: Array.from(text).map((character, index) => (_jsx("span", { className: /\d/.test(character) ? "rolling__digit" : "rolling__sep", children: _jsx("span", { className: "rolling__value", children: character }, character) }, `${text.length}-${index}`))) }));
}
