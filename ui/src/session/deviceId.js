import { randomId } from "./randomId";
export const DEVICE_ID_KEY = "desktop.deviceId";
/** This computer's device id; a new one is made and stored when none (or an empty one) is stored. */
export async function deviceIdFrom(storage) {
    const stored = await storage.getItem(DEVICE_ID_KEY);
    if (stored)
        return stored;
    const created = `desktop-${randomId()}`;
    await storage.setItem(DEVICE_ID_KEY, created);
    return created;
}
