import { JSDOM } from "jsdom";

/** A page of the app's own origins (the shell's local host name over plain HTTP). */
export const APP_PAGE_URL = "http://calmora.localhost/";

/**
 * A standard WebSocket for tests that run in Node: jsdom's, taken from a window of its own, because
 * Node 20 has no global WebSocket and the one of the jsdom test environment mixes up event classes.
 * Its connections carry the origin of `pageUrl`, as a browser's do.
 */
export function testWebSocketClass(pageUrl = APP_PAGE_URL): typeof WebSocket {
  return new JSDOM("", { url: pageUrl }).window.WebSocket as unknown as typeof WebSocket;
}
