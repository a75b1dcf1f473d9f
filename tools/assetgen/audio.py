"""Sound effects and the two music loops, synthesised with numpy.

Effects are 16-bit mono 44.1 kHz; music is 16-bit mono 22.05 kHz to keep
the repository small. The loops are seamless by construction: every note's
tail that runs past the loop end is folded back onto the start, and the
reverb is a circular convolution over exactly one loop.
"""

import math
import wave

import numpy as np

SFX_RATE = 44100
MUSIC_RATE = 22050


# ------------------------------------------------------------------ basics

def write_wav(path, x, rate):
    x = np.clip(x, -1.0, 1.0)
    data = (x * 32767.0).round().astype("<i2").tobytes()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)


def t_axis(n, rate):
    return np.arange(n, dtype=np.float64) / rate


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def fft_filter(x, rate, lo=None, hi=None, order=2):
    """Zero-phase band filter with smooth (Butterworth-shaped) edges."""
    n = len(x)
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1.0 / rate)
    g = np.ones_like(f)
    if hi is not None:
        g *= 1.0 / np.sqrt(1.0 + (f / hi) ** (2 * order))
    if lo is not None:
        g *= 1.0 / np.sqrt(1.0 + (lo / np.maximum(f, 1e-9)) ** (2 * order))
    return np.fft.irfft(X * g, n)


def env_ad(n, rate, attack, decay, curve=1.0):
    t = t_axis(n, rate)
    a = np.clip(t / max(attack, 1e-5), 0, 1)
    d = np.exp(-np.maximum(t - attack, 0) / max(decay, 1e-5) * curve)
    return a * d


def adsr(n, rate, a, d, s, r, gate):
    """Envelope over n samples with the key held for `gate` seconds."""
    t = t_axis(n, rate)
    e = np.where(t < a, t / max(a, 1e-5), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-5)))
    at_gate = s + (1 - s) * math.exp(-max(gate - a, 0) / max(d, 1e-5)) if gate > a else gate / max(a, 1e-5)
    rel = at_gate * np.exp(-(t - gate) / max(r, 1e-5))
    return np.where(t < gate, e, rel)


def additive(freq, n, rate, amps, phase_mod=None, detune=0.0):
    """Band-limited tone from a harmonic amplitude list (amps[k-1] for harmonic k)."""
    t = t_axis(n, rate)
    out = np.zeros(n)
    ph = 2 * np.pi * freq * (1 + detune) * t
    if phase_mod is not None:
        ph = ph + phase_mod
    for k, a in enumerate(amps, start=1):
        if a == 0 or k * freq >= rate * 0.45:
            continue
        out += a * np.sin(k * ph)
    return out


def square_amps(nh, duty=0.5):
    return [(2.0 / (k * math.pi)) * math.sin(math.pi * k * duty) for k in range(1, nh + 1)]


def saw_amps(nh):
    return [1.0 / k for k in range(1, nh + 1)]


def tri_amps(nh):
    return [(8 / (math.pi ** 2)) * ((-1) ** ((k - 1) // 2)) / (k * k) if k % 2 else 0 for k in range(1, nh + 1)]


def soft_clip(x, drive=1.0):
    return np.tanh(x * drive) / math.tanh(drive)


def normalise(x, peak=0.9):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def fades(x, rate, fin=0.002, fout=0.02):
    """Raised-cosine fades: the first and last samples are exactly zero and
    the slope eases in and out, so neither end clicks."""
    a, b = int(fin * rate), int(fout * rate)
    if a:
        x[:a] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a))
    if b:
        x[-b:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, b))
    return x


# effects peak at -1.5 dBFS: headroom below full scale for the mixer and
# for the 16-bit rounding, and a clear margin under the -1 dBFS limit
SFX_PEAK = 10 ** (-1.5 / 20)


def finish_effect(x, rate, fin=0.003, fout=0.03, peak=SFX_PEAK):
    """Every effect ends here: no DC (a gentle 20 Hz high-pass, then the
    mean taken out), the same peak level for all, and click-free ends."""
    x = fades(fft_filter(x, rate, lo=20.0, order=2), rate, fin, fout)
    # what offset is left goes out in the fades' shape, so the ends stay at zero
    w = fades(np.ones_like(x), rate, fin, fout)
    x = x - (x.mean() / w.mean()) * w
    return normalise(x, peak)


# ----------------------------------------------------------------- effects

def sfx_klik():
    rate = SFX_RATE
    n = int(0.07 * rate)
    t = t_axis(n, rate)
    rng = np.random.default_rng(1)
    tick = np.sin(2 * np.pi * 1850 * t) * np.exp(-t / 0.006)
    body = np.sin(2 * np.pi * 420 * t * (1 - 0.3 * t / 0.07)) * np.exp(-t / 0.016) * 0.6
    noise = fft_filter(rng.standard_normal(n), rate, 2500, 9000) * np.exp(-t / 0.003) * 0.5
    x = tick + body + noise
    return finish_effect(x, rate, 0.0005, 0.01, peak=0.8)


def _explosion(seed, dur, thump_f0, thump_f1, thump_tau, body_taus, bright, crackle, rumble=0.0):
    rate = SFX_RATE
    n = int(dur * rate)
    t = t_axis(n, rate)
    rng = np.random.default_rng(seed)
    # a falling sine gives the weight
    f = thump_f1 + (thump_f0 - thump_f1) * np.exp(-t / 0.07)
    thump = np.sin(2 * np.pi * np.cumsum(f) / rate) * np.exp(-t / thump_tau)
    thump *= np.clip(t / 0.002, 0, 1)
    # noise in three bands that die away at different speeds: the roar darkens as it fades
    w = rng.standard_normal(n)
    hi = fft_filter(w, rate, 1500, 7000) * np.exp(-t / body_taus[0]) * bright
    mid = fft_filter(w, rate, 250, 1800) * np.exp(-t / body_taus[1])
    lo = fft_filter(w, rate, 30, 300) * np.exp(-t / body_taus[2]) * 1.6
    attack = np.clip(t / 0.004, 0, 1)
    body = (hi + mid + lo) * attack
    # crackle: sparse clicks, thinning out
    clicks = np.zeros(n)
    dens = crackle
    for i in range(int(60 * dens)):
        at = rng.exponential(0.25 * dur)
        k = int(at * rate)
        if k < n - 200:
            clicks[k] += rng.uniform(-1, 1) * math.exp(-at / (0.4 * dur))
    clicks = fft_filter(clicks, rate, 1800, 8000) * 6
    x = thump * 1.3 + body * 0.55 + clicks * 0.6
    if rumble:
        wob = 1 + rumble * np.sin(2 * np.pi * 7.5 * t) * np.exp(-t / 0.5)
        x = x * wob
    x = soft_clip(normalise(x, 1.0), 2.2)
    return finish_effect(x, rate, 0.002, 0.08)


def sfx_bomb1():
    """Deep, round boom."""
    return _explosion(11, 1.5, 140, 38, 0.32, (0.05, 0.18, 0.45), 0.7, 0.8)


def sfx_bomb2():
    """Short, punchy crack."""
    return _explosion(12, 1.0, 210, 55, 0.16, (0.07, 0.12, 0.25), 1.3, 1.2)


def sfx_bomb3():
    """Rolling rumble with falling debris."""
    x = _explosion(13, 1.9, 120, 32, 0.42, (0.06, 0.25, 0.7), 0.8, 1.6, rumble=0.35)
    return x


def _glide(f, rate):
    """Phase of a tone whose frequency follows the array f (Hz per sample)."""
    return 2 * np.pi * np.cumsum(f) / rate


def sfx_bonus_new():
    """Pick-up: a quick upward swoop into a bell-like ping with a sparkle of
    noise. No note sequence: a glide and inharmonic partials, so it reads as
    "got it" without being a tune."""
    rate = SFX_RATE
    dur = 0.5
    n = int(dur * rate)
    t = t_axis(n, rate)
    rng = np.random.default_rng(21)
    # the swoop: 480 Hz up to 1500 Hz in 90 ms, a little vibrato on top
    f = 480 + 1020 * (1 - np.exp(-t / 0.03))
    f *= 1 + 0.012 * np.sin(2 * np.pi * 24 * t)
    swoop = (np.sin(_glide(f, rate)) + 0.3 * np.sin(2 * _glide(f, rate))) * env_ad(n, rate, 0.004, 0.07)
    # the ping: partials of a small struck bar (1 : 2.76 : 5.40), starting as the swoop lands
    start = int(0.07 * rate)
    m = n - start
    tb = t_axis(m, rate)
    ping = np.zeros(n)
    for ratio, amp, tau in ((1.0, 0.8, 0.18), (2.76, 0.35, 0.09), (5.40, 0.15, 0.05)):
        ping[start:] += amp * np.sin(2 * np.pi * 1500 * ratio * tb) * np.exp(-tb / tau)
    ping[start:] *= np.clip(tb / 0.002, 0, 1)
    sparkle = fft_filter(rng.standard_normal(n), rate, 5000, 11000) * np.exp(-np.maximum(t - 0.07, 0) / 0.06)
    sparkle *= np.clip((t - 0.06) / 0.01, 0, 1) * 0.12
    return finish_effect(swoop * 0.7 + ping + sparkle, rate, 0.002, 0.06, peak=10 ** (-3.0 / 20))


def sfx_bonus_end():
    """Sprint over: a tone that sags and slows like a spring running down,
    with a soft puff of air; no notes, so it is no tune."""
    rate = SFX_RATE
    dur = 0.6
    n = int(dur * rate)
    t = t_axis(n, rate)
    rng = np.random.default_rng(22)
    f = 700 * np.exp(-t / 0.22) + 150
    # the wobble slows down as the tone falls
    f *= 1 + 0.05 * np.sin(2 * np.pi * np.cumsum(18 * np.exp(-t / 0.3) + 4) / rate)
    ph = _glide(f, rate)
    tone = sum(a * np.sin(k * ph) for k, a in enumerate(tri_amps(9), start=1) if a)
    tone *= np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.28)
    puff = fft_filter(rng.standard_normal(n), rate, 300, 2500) * np.exp(-t / 0.12) * np.clip(t / 0.02, 0, 1) * 0.25
    return finish_effect(tone * 0.8 + puff, rate, 0.002, 0.06, peak=10 ** (-3.0 / 20))


# ------------------------------------------------------------ instruments

def inst_lead(freq, gate, vel, rate):
    n = int((gate + 0.25) * rate)
    t = t_axis(n, rate)
    vib = 0.006 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.12) / 0.1, 0, 1)
    ph_mod = 2 * np.pi * freq * np.cumsum(vib) / rate
    tone = additive(freq, n, rate, square_amps(14, 0.25), phase_mod=ph_mod)
    tone += 0.4 * additive(freq, n, rate, square_amps(10, 0.5), phase_mod=ph_mod, detune=0.004)
    return tone * adsr(n, rate, 0.006, 0.12, 0.55, 0.07, gate) * vel


def inst_arp(freq, gate, vel, rate):
    n = int((gate + 0.06) * rate)
    tone = additive(freq, n, rate, square_amps(8, 0.5))
    return tone * adsr(n, rate, 0.002, 0.05, 0.2, 0.03, gate) * vel


def inst_bass(freq, gate, vel, rate):
    n = int((gate + 0.08) * rate)
    t = t_axis(n, rate)
    amps = [a * math.exp(-k * 0.18) for k, a in enumerate(square_amps(12, 0.5))]
    tone = additive(freq, n, rate, amps) + 0.7 * np.sin(2 * np.pi * freq * t)
    return tone * adsr(n, rate, 0.004, 0.14, 0.55, 0.04, gate) * vel


def inst_soft_bass(freq, gate, vel, rate):
    n = int((gate + 0.15) * rate)
    t = t_axis(n, rate)
    tone = np.sin(2 * np.pi * freq * t) + 0.35 * additive(freq, n, rate, tri_amps(7))
    return tone * adsr(n, rate, 0.01, 0.3, 0.5, 0.1, gate) * vel


def inst_epiano(freq, gate, vel, rate):
    n = int((gate + 0.6) * rate)
    t = t_axis(n, rate)
    index = 1.6 * np.exp(-t / 0.25)
    mod = index * np.sin(2 * np.pi * freq * t)
    tone = np.sin(2 * np.pi * freq * t + mod) + 0.25 * np.sin(2 * np.pi * 2 * freq * t) * np.exp(-t / 0.3)
    return tone * adsr(n, rate, 0.004, 0.9, 0.25, 0.35, gate) * vel


def inst_flute(freq, gate, vel, rate):
    n = int((gate + 0.3) * rate)
    t = t_axis(n, rate)
    vib = 0.005 * np.sin(2 * np.pi * 5.0 * t) * np.clip((t - 0.18) / 0.2, 0, 1)
    ph_mod = 2 * np.pi * freq * np.cumsum(vib) / rate
    tone = additive(freq, n, rate, [1.0, 0.3, 0.12, 0.05], phase_mod=ph_mod)
    rng = np.random.default_rng(int(freq))
    breath = fft_filter(rng.standard_normal(n), rate, freq * 0.8, freq * 3) * 0.05
    return (tone + breath) * adsr(n, rate, 0.05, 0.3, 0.75, 0.15, gate) * vel


def inst_pad(freq, gate, vel, rate):
    n = int((gate + 0.5) * rate)
    amps = [a * math.exp(-k * 0.35) for k, a in enumerate(saw_amps(10))]
    tone = additive(freq, n, rate, amps, detune=-0.003) + additive(freq, n, rate, amps, detune=0.003)
    return tone * adsr(n, rate, 0.25, 0.6, 0.7, 0.4, gate) * vel * 0.5


def drum(kind, vel, rate, seed):
    rng = np.random.default_rng(seed)
    if kind == "kick":
        n = int(0.3 * rate)
        t = t_axis(n, rate)
        f = 45 + 120 * np.exp(-t / 0.03)
        x = np.sin(2 * np.pi * np.cumsum(f) / rate) * np.exp(-t / 0.12)
        x += fft_filter(rng.standard_normal(n), rate, 1000, 5000) * np.exp(-t / 0.003) * 0.3
    elif kind == "soft_kick":
        n = int(0.3 * rate)
        t = t_axis(n, rate)
        f = 50 + 70 * np.exp(-t / 0.04)
        x = np.sin(2 * np.pi * np.cumsum(f) / rate) * np.exp(-t / 0.14)
    elif kind == "snare":
        n = int(0.22 * rate)
        t = t_axis(n, rate)
        x = fft_filter(rng.standard_normal(n), rate, 900, 8000) * np.exp(-t / 0.06) * 0.8
        x += np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.04) * 0.6
    elif kind == "brush":
        n = int(0.25 * rate)
        t = t_axis(n, rate)
        x = fft_filter(rng.standard_normal(n), rate, 1500, 7000) * np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.07)
    elif kind == "hat":
        n = int(0.05 * rate)
        t = t_axis(n, rate)
        x = fft_filter(rng.standard_normal(n), rate, 6000, None) * np.exp(-t / 0.012)
    elif kind == "open_hat":
        n = int(0.18 * rate)
        t = t_axis(n, rate)
        x = fft_filter(rng.standard_normal(n), rate, 5000, None) * np.exp(-t / 0.06)
    elif kind == "shaker":
        n = int(0.08 * rate)
        t = t_axis(n, rate)
        x = fft_filter(rng.standard_normal(n), rate, 4000, 9000) * np.clip(t / 0.012, 0, 1) * np.exp(-t / 0.025)
    elif kind == "rim":
        n = int(0.06 * rate)
        t = t_axis(n, rate)
        x = np.sin(2 * np.pi * 1700 * t) * np.exp(-t / 0.008) + \
            fft_filter(rng.standard_normal(n), rate, 2000, 6000) * np.exp(-t / 0.004) * 0.5
    else:
        raise KeyError(kind)
    return x * vel


# ---------------------------------------------------------------- sequencer

NOTE_BASE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_midi(name):
    """'C5' -> 72, 'Bb4' -> 70, 'F#3' -> 54."""
    letter, rest = name[0], name[1:]
    acc = 0
    while rest and rest[0] in "#b":
        acc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE_BASE[letter] + acc


def parse_melody(bars, steps_per_token=2):
    """Bars of tokens (note name, '-' hold, '.' rest) into (step, length, midi)."""
    notes = []
    step = 0
    cur = None
    for bar in bars:
        for tok in bar.split():
            if tok == "-":
                if cur is not None:
                    cur[1] += steps_per_token
            elif tok == ".":
                cur = None
            else:
                cur = [step, steps_per_token, note_midi(tok)]
                notes.append(cur)
            step += steps_per_token
    return [tuple(n) for n in notes]


CHORDS = {"maj": [0, 4, 7], "min": [0, 3, 7], "maj7": [0, 4, 7, 11], "m7": [0, 3, 7, 10], "7": [0, 4, 7, 10],
          "sus4": [0, 5, 7]}


def chord(name):
    """'Am' -> (root midi in octave 3, intervals); 'Fmaj7', 'C7', 'Gm7', 'Bbmaj7'."""
    root = name[0]
    rest = name[1:]
    acc = 0
    if rest.startswith("b"):
        acc, rest = -1, rest[1:]
    elif rest.startswith("#"):
        acc, rest = 1, rest[1:]
    kind = {"": "maj", "m": "min", "maj7": "maj7", "m7": "m7", "7": "7", "sus4": "sus4"}[rest]
    return 48 + NOTE_BASE[root] + acc, CHORDS[kind]


class Song:
    def __init__(self, bpm, bars, rate=MUSIC_RATE):
        self.rate = rate
        self.step_s = 60.0 / bpm / 4
        self.steps = bars * 16
        self.n = int(round(self.steps * self.step_s * rate))
        self.tail = int(3.0 * rate)
        self.buf = np.zeros(self.n + self.tail)
        self.seed = 0

    def at(self, step):
        return int(round(step * self.step_s * self.rate))

    def note(self, inst, step, length, midi, vel, gain=1.0):
        x = inst(midi_hz(midi), length * self.step_s, vel, self.rate) * gain
        s = self.at(step)
        e = min(len(self.buf), s + len(x))
        self.buf[s:e] += x[:e - s]

    def hit(self, kind, step, vel, gain=1.0):
        self.seed += 1
        x = drum(kind, vel, self.rate, self.seed) * gain
        s = self.at(step)
        e = min(len(self.buf), s + len(x))
        self.buf[s:e] += x[:e - s]

    def loop(self, reverb_tau, wet, lp=9000):
        x = self.buf[:self.n].copy()
        x[:self.tail] += self.buf[self.n:self.n + self.tail]
        rng = np.random.default_rng(99)
        ir_n = min(self.n, int(reverb_tau * 6 * self.rate))
        t = t_axis(ir_n, self.rate)
        ir = rng.standard_normal(ir_n) * np.exp(-t / reverb_tau)
        ir = fft_filter(ir, self.rate, 200, 5000)
        ir[: int(0.012 * self.rate)] = 0
        ir /= np.sqrt(np.sum(ir ** 2))
        pad = np.zeros(self.n)
        pad[:ir_n] = ir
        rev = np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(pad), self.n)
        y = x + wet * rev * (np.std(x) / max(np.std(rev), 1e-9))
        y = fft_filter(y, self.rate, 30, lp, order=1)
        y = soft_clip(normalise(y, 1.0), 1.3)
        return normalise(y, 0.89)


def main_music():
    """Start screen: bright and bouncy, C major, 150 BPM, 16 bars."""
    song = Song(150, 16)
    prog = ["C", "G", "Am", "F", "C", "G", "F", "G", "Am", "F", "C", "G", "Am", "F", "G", "G"]
    melody = [
        "E5 - G5 - C6 - B5 G5", "D5 - G5 - B5 - A5 G5", "C5 - E5 - A5 - G5 E5", "F5 - A5 - C6 - A5 F5",
        "E5 G5 C6 G5 E6 - D6 C6", "B5 - D6 - G5 - A5 B5", "C6 - A5 - F5 - A5 C6", "D6 - - - B5 - G5 -",
        "A5 - C6 - E6 - D6 C6", "C6 - A5 - F5 - G5 A5", "G5 - E5 - C5 - E5 G5", "B5 - D6 - B5 - G5 -",
        "C6 B5 A5 - E5 - A5 B5", "C6 - D6 - C6 A5 F5 -", "G5 A5 B5 - D6 - B5 -", "D6 - B5 - G5 - . .",
    ]
    for step, ln, m in parse_melody(melody):
        song.note(inst_lead, step, ln * 0.92, m - 12, 0.46)
    for bar, name in enumerate(prog):
        root, iv = chord(name)
        b0 = bar * 16
        # bass: root and octave in eighths, a fifth on the last
        for i in range(8):
            m = root - 12 + (12 if i % 2 else 0)
            if i == 7:
                m = root - 12 + 7
            song.note(inst_bass, b0 + i * 2, 1.6, m, 0.34)
        # arpeggio in sixteenths over the chord
        tones = [root + 12 + k for k in iv] + [root + 24]
        order = tones if bar % 2 == 0 else tones[::-1]
        for i in range(16):
            song.note(inst_arp, b0 + i, 0.8, order[i % len(order)], 0.09)
        # drums
        for s in (0, 4, 8, 12):
            song.hit("kick", b0 + s, 0.72)
        for s in (4, 12):
            song.hit("snare", b0 + s, 0.55)
        for s in range(16):
            if s % 4 == 2:
                song.hit("open_hat", b0 + s, 0.16)
            else:
                song.hit("hat", b0 + s, 0.12 if s % 2 else 0.2)
        if bar in (7, 15):
            for s in (13, 14, 15):
                song.hit("snare", b0 + s, 0.35 + 0.08 * (s - 13))
    return song.loop(0.32, 0.16)


def lite_music():
    """Lobby and matches: relaxed, F major with sevenths, 110 BPM, 12 bars."""
    song = Song(110, 12)
    prog = ["Fmaj7", "Dm7", "Gm7", "C7", "Fmaj7", "Am7", "Bbmaj7", "C7", "Dm7", "Gm7", "Bbmaj7", "C7"]
    melody = [
        "A4 - C5 - E5 - - -", "F5 - E5 D5 C5 - - -", "D5 - F5 - A5 - G5 F5", "E5 - - - G4 - - -",
        "A4 - C5 - F5 - E5 -", "E5 - C5 - A4 - G4 -", "F4 - A4 - D5 - C5 D5", "E5 - - - - - . .",
        "F5 - A5 - G5 F5 E5 D5", "D5 - - - F5 - D5 -", "C5 - D5 - F5 - A5 -", "G5 - - - E5 - C5 -",
    ]
    for step, ln, m in parse_melody(melody):
        song.note(inst_flute, step, ln * 0.95, m, 0.32)
    for bar, name in enumerate(prog):
        root, iv = chord(name)
        if root > 53:
            root -= 12
        b0 = bar * 16
        voicing = [root + 12 + k for k in iv]
        for s, ln, v in ((0, 5, 0.16), (6, 2, 0.11), (10, 5, 0.13)):
            for m in voicing:
                song.note(inst_epiano, b0 + s, ln, m, v)
        song.note(inst_pad, b0, 15.5, voicing[0] + 12, 0.05)
        # walking bass in quarters: root, third or fifth, octave, approach
        walk = [root - 12, root - 12 + iv[2], root, root - 12 + iv[1]]
        for i, m in enumerate(walk):
            song.note(inst_soft_bass, b0 + i * 4, 3.4, m, 0.5)
        song.hit("soft_kick", b0, 0.7)
        song.hit("soft_kick", b0 + 8, 0.55)
        song.hit("brush", b0 + 4, 0.22)
        song.hit("brush", b0 + 12, 0.22)
        for s in range(0, 16, 2):
            song.hit("shaker", b0 + s, 0.12 if s % 4 else 0.17)
        song.hit("rim", b0 + 14, 0.08)
    return song.loop(0.55, 0.28, lp=7000)


SOUNDS = {
    "sfx_klik": (sfx_klik, SFX_RATE, "button click"),
    "sfx_bomb1": (sfx_bomb1, SFX_RATE, "explosion: deep, round boom (one of three, picked at random)"),
    "sfx_bomb2": (sfx_bomb2, SFX_RATE, "explosion: short, punchy crack (one of three, picked at random)"),
    "sfx_bomb3": (sfx_bomb3, SFX_RATE, "explosion: rolling rumble with debris (one of three, picked at random)"),
    "sfx_bonus_new": (sfx_bonus_new, SFX_RATE, "bonus pack picked up: upward swoop into a bell-like ping"),
    "sfx_bonus_end": (sfx_bonus_end, SFX_RATE, "sprint (speed bonus) over: a tone sagging and slowing down"),
    "main_music": (main_music, MUSIC_RATE, "start screen music, upbeat, seamless loop (play looping)"),
    "lite_music": (lite_music, MUSIC_RATE, "log-in, lobby and match music, relaxed, seamless loop (play looping)"),
}
