// What a process and everything it started cost: CPU time (utime + stime) and memory (Pss),
// read from /proc.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";

const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim()) || 100;

function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  // The command name may hold spaces and parentheses; the fields after it are plain.
  return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
}

/** `pid` and all its descendants that are alive now. */
export function processTree(pid) {
  const children = new Map();
  for (const entry of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const parent = Number(statFields(entry)[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // Ended meanwhile.
    }
  }
  const found = [];
  const queue = [pid];
  while (queue.length) {
    const current = queue.pop();
    found.push(current);
    queue.push(...(children.get(current) ?? []));
  }
  return found;
}

/** CPU seconds used so far by each process of the tree, by pid. */
export function cpuSeconds(pid) {
  const used = new Map();
  for (const each of processTree(pid)) {
    try {
      const fields = statFields(each);
      // utime and stime are fields 14 and 15 of the stat line, 12 and 13 after the name.
      used.set(each, (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    } catch {
      // Ended meanwhile.
    }
  }
  return used;
}

/** CPU seconds that the tree used between two readings; a process new in `later` counts from 0. */
export function cpuSecondsBetween(earlier, later) {
  let total = 0;
  for (const [pid, seconds] of later) total += seconds - (earlier.get(pid) ?? 0);
  return total;
}

/** Pss and anonymous memory (KiB) of each process of the tree, read once from its smaps_rollup. */
export function memoryOfTree(pid) {
  const parts = [];
  for (const each of processTree(pid)) {
    try {
      const rollup = readFileSync(`/proc/${each}/smaps_rollup`, "utf8");
      const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(rollup)?.[1] ?? 0);
      const name = readFileSync(`/proc/${each}/comm`, "utf8").trim();
      // Anonymous memory is what the process holds of its own: unlike Pss, it does not move when
      // another process maps the same libraries.
      parts.push({ name, pid: each, pssKb: field("Pss"), anonymousKb: field("Anonymous") });
    } catch {
      // Ended meanwhile, or a kernel thread without a memory map.
    }
  }
  return parts;
}

/** Pss (KiB) of processes as `memoryOfTree` gives them, summed. */
export const totalPssKb = (processes) => processes.reduce((sum, { pssKb }) => sum + pssKb, 0);

/** Pss of the whole tree in KiB, and each process's name with its share. */
export function pss(pid) {
  const processes = memoryOfTree(pid);
  return { totalKb: totalPssKb(processes), parts: processes.map(({ name, pssKb }) => ({ name, kb: pssKb })) };
}

/** Resident memory (VmRSS) of the whole tree in KiB. */
export function rss(pid) {
  let total = 0;
  for (const each of processTree(pid)) {
    try {
      total += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${each}/status`, "utf8"))?.[1] ?? 0);
    } catch {
      // Gone.
    }
  }
  return total;
}

/** Share of one core that the tree used over `seconds` of wall time from now. */
export async function coreShare(pid, seconds) {
  const before = cpuSeconds(pid);
  const started = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const wall = (performance.now() - started) / 1000;
  return cpuSecondsBetween(before, cpuSeconds(pid)) / wall;
}
