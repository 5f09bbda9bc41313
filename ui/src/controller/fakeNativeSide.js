export function fakeNativeSide() {
    const commandListeners = new Set();
    const answerListeners = new Set();
    const calls = [];
    const record = (name, ...args) => {
        calls.push([name, ...args]);
    };
    const fake = {
        calls,
        foreground: null,
        idleSec: 0,
        permissions: { platform: "linux", accessibility: true, screenRecording: true },
        desktop: {
            activeWindow: async () => fake.foreground,
            idleSeconds: async () => fake.idleSec,
            setSleepInhibited: async (inhibited) => record("set_sleep_inhibited", inhibited),
            permissionStatus: async () => fake.permissions,
            openPermissionSettings: async () => { },
            setTrayTitle: async (text) => record("set_tray_title", text),
            setInterstitialVisible: async (visible, minimizeBehind) => record("set_interstitial_visible", visible, minimizeBehind),
        },
        setBlockPolicy: async (policy) => record("set_block_policy", policy),
        clearBlockPolicy: async (force) => record("clear_block_policy", force),
        emitInterstitial: async (payload) => record("emit_interstitial", payload),
        bringWindowForward: async () => record("bring_window_forward"),
        onCommand: async (callback) => {
            commandListeners.add(callback);
            return () => commandListeners.delete(callback);
        },
        onInterstitialAnswer: async (callback) => {
            answerListeners.add(callback);
            return () => answerListeners.delete(callback);
        },
        sendCommand: (command) => commandListeners.forEach((listener) => listener(command)),
        answerInterstitial: (answer) => answerListeners.forEach((listener) => listener(answer)),
        callsOf: (name) => calls.filter((call) => call[0] === name).map((call) => call.slice(1)),
    };
    return fake;
}
