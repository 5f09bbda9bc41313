const MESSAGES = {
    offline: "Could not reach the computer. Check that the phone and the computer are on the same Wi-Fi, that Calmora is open on the computer, and that the address is typed exactly as the computer shows it. If the computer shows Allow phone connections, press it and choose Yes.",
    registration_failed: "The computer would not register this device.",
    device_exists: "This device already registered once. Pair it from the other device instead.",
    pair_code_failed: "Could not get a code right now.",
    invalid_or_expired: "That code is wrong or has expired. Press New code on the computer and type the new one.",
    invalid_code_format: "The pairing code is six digits.",
    too_many_attempts: "Too many wrong codes. Wait a minute, then press New code on the computer.",
    already_paired: "That code has already been used.",
    self_pair: "That code came from this device.",
    devices_failed: "Could not read the paired devices.",
    unknown_device: "That device is not on this account any more.",
    unpair_failed: "Could not unpair that device.",
    last_device: "This is the only device on the account. Unpairing it would leave your history unreachable — delete the account instead if that is what you want.",
    unauthorized: "This device is no longer signed in. Pair it again.",
};
/** The text shown for a failure code: its own message, else the server's detail, else the code itself. */
export function messageFor(error, detail) {
    return Object.hasOwn(MESSAGES, error) ? MESSAGES[error] : detail || error;
}
