import { lanCall } from "./lanCall";

/** A phone app as the LAN protocol sees it: registers, then joins by code or by asking. */
export class PairingPhone {
  token = "";
  accountId = "";

  constructor(
    readonly baseUrl: string,
    readonly deviceId: string,
    readonly name: string,
    readonly platform = "android",
  ) {}

  private call(method: string, path: string, body?: unknown): Promise<{ status: number; body: any }> {
    return lanCall(this.baseUrl, method, path, this.token || null, body);
  }

  private static expect(answer: { status: number; body: unknown }, status: number, what: string) {
    if (answer.status !== status) throw new Error(`${what}: ${answer.status} ${JSON.stringify(answer.body)}`);
    return answer.body as any;
  }

  async register(): Promise<this> {
    const body = PairingPhone.expect(
      await this.call("POST", "/auth/device", { deviceId: this.deviceId, platform: this.platform, name: this.name }),
      201,
      "register",
    );
    this.token = body.token;
    this.accountId = body.accountId;
    return this;
  }

  /** Claims a pairing code; answers the status and body so tests can check refusals too. */
  async claim(code: string): Promise<{ status: number; body: any }> {
    const answer = await this.call("POST", "/pair/claim", { code });
    if (answer.status === 200) this.accountId = answer.body.accountId;
    return answer;
  }

  async askToJoin(): Promise<string> {
    return PairingPhone.expect(await this.call("POST", "/pair/request"), 201, "ask to join").requestId;
  }

  async joinStatus(requestId: string): Promise<{ status: string; accountId: string | null }> {
    return PairingPhone.expect(await this.call("GET", `/pair/request/${requestId}`), 200, "poll join request");
  }

  async deviceIds(): Promise<string[]> {
    const body = PairingPhone.expect(await this.call("GET", "/devices"), 200, "devices");
    return body.devices.map((device: { id: string }) => device.id);
  }

  async isSignedIn(): Promise<boolean> {
    return (await this.call("GET", "/auth/device")).status === 200;
  }
}
