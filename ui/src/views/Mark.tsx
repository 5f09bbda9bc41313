interface MarkProps {
  size: number;
  title?: string;
}

/** The Calmora mark: an open ring turned by −17° with a small accent dot at its upper right. */
export function Mark({ size, title }: MarkProps) {
  const radius = 32;
  const circumference = 2 * Math.PI * radius;
  const gap = circumference * 0.16;
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 100 100"
      role={title ? "img" : undefined}
      aria-label={title}
      aria-hidden={title ? undefined : true}
      className="mark"
    >
      {title ? <title>{title}</title> : null}
      <circle
        cx="50"
        cy="50"
        r={radius}
        fill="none"
        stroke="currentColor"
        strokeWidth="12"
        strokeLinecap="round"
        strokeDasharray={`${circumference - gap} ${gap}`}
        transform="rotate(-17 50 50) rotate(-90 50 50)"
      />
      <circle cx="80" cy="20" r="8" fill="var(--accent, #5b7cfa)" />
    </svg>
  );
}
