/** A phone app as the LAN protocol sees it: registers, then joins by code or by asking. */
export class ScriptedPhone {
    baseUrl;
    deviceId;
    name;
    platform;
    token = "";
    accountId = "";
    constructor(baseUrl, deviceId, name, platform = "android") {
        this.baseUrl = baseUrl;
        this.deviceId = deviceId;
        this.name = name;
        this.platform = platform;
    }
    async call(method, path, body) {
        const response = await fetch(`${this.baseUrl}${path}`, {
            method,
            headers: { "content-type": "application/json", ...(this.token ? { authorization: `Bearer ${this.token}` } : {}) },
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const text = await response.text();
        return { status: response.status, body: text ? JSON.parse(text) : null };
    }
    static expect(answer, status, what) {
        if (answer.status !== status)
            throw new Error(`${what}: ${answer.status} ${JSON.stringify(answer.body)}`);
        return answer.body;
    }
    async register() {
        const body = ScriptedPhone.expect(await this.call("POST", "/auth/device", { deviceId: this.deviceId, platform: this.platform, name: this.name }), 201, "register");
        this.token = body.token;
        this.accountId = body.accountId;
        return this;
    }
    /** Claims a pairing code; answers the status and body so tests can check refusals too. */
    async claim(code) {
        const answer = await this.call("POST", "/pair/claim", { code });
        if (answer.status === 200)
            this.accountId = answer.body.accountId;
        return answer;
    }
    async askToJoin() {
        return ScriptedPhone.expect(await this.call("POST", "/pair/request"), 201, "ask to join").requestId;
    }
    async joinStatus(requestId) {
        return ScriptedPhone.expect(await this.call("GET", `/pair/request/${requestId}`), 200, "poll join request");
    }
    async deviceIds() {
        const body = ScriptedPhone.expect(await this.call("GET", "/devices"), 200, "devices");
        return body.devices.map((device) => device.id);
    }
    async isSignedIn() {
        return (await this.call("GET", "/auth/device")).status === 200;
    }
}
