// @vitest-environment node
import { popupPlacement } from "./FocusModePicker";

describe("where the focus-mode list opens", () => {
  it.each([
    ["below, where it fits", { top: 100, bottom: 160 }, 680, 290, { above: false, maxHeight: 502 }],
    ["above, when it would run past the window's bottom", { top: 330, bottom: 388 }, 560, 290, { above: true, maxHeight: 312 }],
    [
      "below when that side has more room, scrolling inside",
      { top: 200, bottom: 260 },
      560,
      400,
      { above: false, maxHeight: 282 },
    ],
    ["never squeezed below 120 px", { top: 40, bottom: 100 }, 150, 290, { above: false, maxHeight: 120 }],
  ])("%s", (_name, button, windowHeight, listHeight, placement) => {
    expect(popupPlacement(button, windowHeight, listHeight)).toEqual(placement);
  });
});
