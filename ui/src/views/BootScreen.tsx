import { Mark } from "./Mark";

export function BootScreen() {
  return (
    <main className="boot" aria-busy="true">
      <Mark size={22} />
      <h1 className="boot__name">Calmora</h1>
      <p className="boot__note" role="status">
        Opening your vault…
      </p>
    </main>
  );
}
