"""Seeded random numbers for the layout generator.

The generator must give the same files on every machine and every Python version, so it carries
its own SplitMix64 instead of the standard library's Mersenne Twister, whose derived helpers
(choice, shuffle, randrange) have changed between releases.
"""

MASK64 = (1 << 64) - 1


class Rng:
    def __init__(self, *seed_parts):
        state = 0x5EED_1A70
        for part in seed_parts:
            for byte in str(part).encode("utf-8"):
                state = ((state ^ byte) * 0x100000001B3) & MASK64
            state = (state * 0x9E3779B97F4A7C15 + 0x7F4A7C15) & MASK64
        self.state = state

    def next64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        return z ^ (z >> 31)

    def below(self, n):
        """Uniform integer in [0, n)."""
        return self.next64() % n

    def between(self, lo, hi):
        """Uniform integer in [lo, hi], both included."""
        return lo + self.below(hi - lo + 1)

    def unit(self):
        """Uniform float in [0, 1)."""
        return (self.next64() >> 11) * (1.0 / (1 << 53))

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.unit()

    def chance(self, p):
        return self.unit() < p

    def pick(self, items):
        return items[self.below(len(items))]

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]
        return items
