// The part of jsdom's API that the tests use; the package ships no type declarations.
declare module "jsdom" {
  export class JSDOM {
    constructor(html?: string, options?: { url?: string });
    readonly window: { WebSocket: unknown };
  }
}
