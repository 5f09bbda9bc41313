/** Text whose digits each slide to their new value; other characters stay put. */
export function RollingDigits({ text }: { text: string }) {
  return (
    <span className="rolling" aria-hidden="true">
      {Array.from(text).map((character, index) =>
        /\d/.test(character) ? (
          <span key={`${text.length}-${index}`} className="rolling__digit">
            <span className="rolling__strip" style={{ transform: `translateY(-${Number(character) * 10}%)` }}>
              {"0123456789".split("").map((digit) => (
                <span key={digit}>{digit}</span>
              ))}
            </span>
          </span>
        ) : (
          <span key={`${text.length}-${index}`} className="rolling__sep">
            {character}
          </span>
        ),
      )}
    </span>
  );
}
