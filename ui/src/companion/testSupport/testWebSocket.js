import { JSDOM } from "jsdom";
/**
 * A standard WebSocket for tests that run in Node: jsdom's, taken from a window of its own, because
 * Node 20 has no global WebSocket and the one of the jsdom test environment mixes up event classes.
 */
export function testWebSocketClass() {
    return new JSDOM("", { url: "http://127.0.0.1/" }).window.WebSocket;
}
