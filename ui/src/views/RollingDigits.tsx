/**
 * Text whose digits each slide in when they change; other characters stay put. Each digit is keyed
 * by its value, so only a changed digit is replaced and animated.
 */
export function RollingDigits({ text }: { text: string }) {
  return (
    <span className="rolling" aria-hidden="true">
      {Array.from(text).map((character, index) => (
        <span key={`${text.length}-${index}`} className={/\d/.test(character) ? "rolling__digit" : "rolling__sep"}>
          <span key={character} className="rolling__value">
            {character}
          </span>
        </span>
      ))}
    </span>
  );
}
