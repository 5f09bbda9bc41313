import { bridgeNativeSide } from "../controller/nativeSide";
import { browserPageSide } from "../controller/pageSide";
import { createSessionController } from "../controller/sessionController";
import { openLocalStore } from "../session/store/localStore";
let controller;
/** The main window's one session controller, created on first use for the life of the page. */
export function mainController() {
    controller ??= createSessionController(bridgeNativeSide(), openLocalStore, browserPageSide());
    return controller;
}
