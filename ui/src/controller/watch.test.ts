import { holder } from "./observable";
import { watch } from "./watch";

describe("watch", () => {
  it("tells each watcher every change once, also of a change made while an earlier one is told", () => {
    const value = holder(0);
    const seen: string[] = [];
    watch(value, (previous, current) => {
      seen.push(`first ${previous}→${current}`);
      if (current === 1) value.set(2);
    });
    watch(value, (previous, current) => seen.push(`second ${previous}→${current}`));
    value.set(1);
    value.set(2);
    expect(seen).toEqual(["first 0→1", "first 1→2", "second 0→2"]);
  });

  it("stops telling once unwatched", () => {
    const value = holder("a");
    const changed = vi.fn();
    const unwatch = watch(value, changed);
    unwatch();
    value.set("b");
    expect(changed).not.toHaveBeenCalled();
  });
});
