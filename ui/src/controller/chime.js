const TONES_HZ = [660, 880];
const SECOND_TONE_AFTER_SEC = 0.28;
const QUIET_GAIN = 0.0001;
const PEAK_GAIN = 0.18;
/** Two rising sine tones; silently nothing where sound cannot be made. */
export function playCompletionChime() {
    try {
        const AudioContextClass = window.AudioContext;
        if (!AudioContextClass)
            return;
        const context = new AudioContextClass();
        const start = context.currentTime;
        TONES_HZ.forEach((frequency, index) => {
            const at = start + index * SECOND_TONE_AFTER_SEC;
            const oscillator = context.createOscillator();
            const gain = context.createGain();
            oscillator.type = "sine";
            oscillator.frequency.value = frequency;
            gain.gain.setValueAtTime(QUIET_GAIN, at);
            gain.gain.exponentialRampToValueAtTime(PEAK_GAIN, at + 0.03);
            gain.gain.exponentialRampToValueAtTime(QUIET_GAIN, at + 1.1);
            oscillator.connect(gain).connect(context.destination);
            oscillator.start(at);
            oscillator.stop(at + 1.2);
        });
        window.setTimeout(() => {
            context.close().catch(() => { });
        }, 2000);
    }
    catch {
        // No audio output: the completion is still shown.
    }
}
