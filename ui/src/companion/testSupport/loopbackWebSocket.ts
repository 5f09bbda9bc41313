import { createHash, randomBytes } from "node:crypto";
import { connect } from "node:net";
import type { LinkSocket } from "../companionLink";

const GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

/**
 * A WebSocket client straight over a TCP socket (RFC 6455: handshake, masked frames out, text,
 * ping and close frames in), for tests in the jsdom environment, whose own WebSocket cannot
 * deliver its events there.
 */
export function openLoopbackWebSocket(url: string): LinkSocket {
  const match = /^ws:\/\/([^/:]+):(\d+)(\/.*)$/.exec(url);
  if (!match) throw new Error(`not a plain ws:// address: ${url}`);
  const [, host, port, path] = match;
  const key = randomBytes(16).toString("base64");
  const expectedAccept = createHash("sha1")
    .update(key + GUID)
    .digest("base64");
  const tcp = connect(Number(port), host);
  let buffered = Buffer.alloc(0);
  let open = false;
  let closed = false;
  let message: Buffer[] = [];

  const socket: LinkSocket = {
    onopen: null,
    onmessage: null,
    onclose: null,
    onerror: null,
    send(text) {
      if (!open || closed) throw new Error("the socket is not open");
      tcp.write(frame(0x1, Buffer.from(text, "utf8")));
    },
    close(code = 1000, reason = "") {
      if (closed) return;
      const payload = Buffer.alloc(2 + Buffer.byteLength(reason));
      payload.writeUInt16BE(code, 0);
      payload.write(reason, 2, "utf8");
      if (open) tcp.write(frame(0x8, payload));
      tcp.end();
      finish();
    },
  };

  function finish(): void {
    if (closed) return;
    closed = true;
    open = false;
    socket.onclose?.({} as CloseEvent);
  }

  function frame(opcode: number, payload: Buffer): Buffer {
    const mask = randomBytes(4);
    const length = payload.length;
    let header: Buffer;
    if (length < 126) {
      header = Buffer.from([0x80 | opcode, 0x80 | length]);
    } else if (length < 65536) {
      header = Buffer.from([0x80 | opcode, 0x80 | 126, length >> 8, length & 0xff]);
    } else {
      header = Buffer.alloc(10);
      header[0] = 0x80 | opcode;
      header[1] = 0x80 | 127;
      header.writeBigUInt64BE(BigInt(length), 2);
    }
    const masked = Buffer.from(payload.map((byte, index) => byte ^ mask[index % 4]));
    return Buffer.concat([header, mask, masked]);
  }

  function readFrames(): void {
    for (;;) {
      if (buffered.length < 2) return;
      const opcode = buffered[0] & 0x0f;
      const final = (buffered[0] & 0x80) !== 0;
      let length = buffered[1] & 0x7f;
      let offset = 2;
      if (length === 126) {
        if (buffered.length < 4) return;
        length = buffered.readUInt16BE(2);
        offset = 4;
      } else if (length === 127) {
        if (buffered.length < 10) return;
        length = Number(buffered.readBigUInt64BE(2));
        offset = 10;
      }
      if (buffered.length < offset + length) return;
      const payload = buffered.subarray(offset, offset + length);
      buffered = buffered.subarray(offset + length);
      if (opcode === 0x1 || opcode === 0x0) {
        message.push(Buffer.from(payload));
        if (final) {
          const text = Buffer.concat(message).toString("utf8");
          message = [];
          socket.onmessage?.({ data: text } as MessageEvent);
        }
      } else if (opcode === 0x9) {
        tcp.write(frame(0xa, Buffer.from(payload)));
      } else if (opcode === 0x8) {
        if (!closed) tcp.write(frame(0x8, Buffer.from(payload)));
        tcp.end();
        finish();
        return;
      }
    }
  }

  tcp.on("connect", () => {
    tcp.write(
      `GET ${path} HTTP/1.1\r\nHost: ${host}:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
        `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`,
    );
  });
  tcp.on("data", (chunk: Buffer) => {
    buffered = Buffer.concat([buffered, chunk]);
    if (!open && !closed) {
      const end = buffered.indexOf("\r\n\r\n");
      if (end < 0) return;
      const head = buffered.subarray(0, end).toString("latin1");
      buffered = buffered.subarray(end + 4);
      if (!/^HTTP\/1\.1 101/.test(head) || !head.includes(expectedAccept)) {
        socket.onerror?.({} as Event);
        tcp.destroy();
        finish();
        return;
      }
      open = true;
      socket.onopen?.({} as Event);
    }
    readFrames();
  });
  tcp.on("error", () => socket.onerror?.({} as Event));
  tcp.on("close", finish);
  return socket;
}
