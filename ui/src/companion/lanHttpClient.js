export const REQUEST_TIME_LIMIT_MS = 15_000;
function parsedBody(text) {
    if (text === "")
        return null;
    try {
        return JSON.parse(text);
    }
    catch {
        return { error: "non_json_response" };
    }
}
/**
 * A JSON client of one LAN server. Network failures and the time limit raise;
 * every answer the server gives, error statuses included, comes back as a value.
 */
export function lanHttpClient(baseUrl, token) {
    return {
        baseUrl,
        async request(method, path, body) {
            const headers = { "content-type": "application/json" };
            if (token)
                headers.authorization = `Bearer ${token}`;
            const abort = new AbortController();
            const timer = setTimeout(() => abort.abort(new Error("The computer did not answer in time.")), REQUEST_TIME_LIMIT_MS);
            try {
                const response = await fetch(`${baseUrl}${path}`, {
                    method,
                    headers,
                    body: body === undefined ? undefined : JSON.stringify(body),
                    signal: abort.signal,
                });
                return { status: response.status, body: parsedBody(await response.text()) };
            }
            finally {
                clearTimeout(timer);
            }
        },
    };
}
