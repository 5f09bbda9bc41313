import { shellHost } from "./shell/host";
/** True when the desktop shell has injected its bridge into this page. */
export const insideShell = shellHost() !== undefined;
