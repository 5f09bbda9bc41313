export { insideShell } from "./insideShell";
export * from "./types";
export * from "./desktop";
export * from "./windows";
export * from "./events";
