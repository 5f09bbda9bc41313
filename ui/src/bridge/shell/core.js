import { requireHost } from "./host";
export function invoke(command, args = {}) {
    return requireHost().invoke(command, args);
}
