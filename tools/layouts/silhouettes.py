"""Plane figures the families are cut from.

Each maker returns inside(x, y) in tile-width units around the board centre, y growing
downwards and already corrected for the cell aspect, so a circle here looks round on screen.
Every figure is symmetric about the vertical axis unless its name says otherwise.
"""

import math


def rect(a, b):
    return lambda x, y: abs(x) <= a and abs(y) <= b


def ellipse(a, b):
    return lambda x, y: (x / a) ** 2 + (y / b) ** 2 <= 1.0


def diamond(a, b):
    return lambda x, y: abs(x) / a + abs(y) / b <= 1.0


def ring(a, b, thickness):
    inner_a, inner_b = a - thickness, b - thickness
    return lambda x, y: ((x / a) ** 2 + (y / b) ** 2 <= 1.0 and
                         (x / inner_a) ** 2 + (y / inner_b) ** 2 > 1.0)


def frame(a, b, thickness):
    return lambda x, y: (abs(x) <= a and abs(y) <= b and
                         (abs(x) > a - thickness or abs(y) > b - thickness))


def plus(a, b, arm):
    return lambda x, y: ((abs(x) <= a and abs(y) <= arm) or (abs(x) <= arm and abs(y) <= b))


def saltire(a, b, arm):
    slope = b / a
    return lambda x, y: (abs(x) <= a and abs(y) <= b and
                         abs(abs(y) - slope * abs(x)) <= arm * (1 + slope))


def heart(a, b):
    def inside(x, y):
        u, v = x / a * 1.2, -y / b * 1.25 + 0.25
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0.0
    return inside


def star(radius, points, inner, squash=1.0):
    def inside(x, y):
        y = y / squash
        r = math.hypot(x, y)
        angle = math.atan2(x, -y)  # zero at the top: one point straight up
        sector = 2 * math.pi / points
        t = abs(((angle % sector) / sector) - 0.5) * 2  # 1 at a point, 0 between
        return r <= radius * (inner + (1 - inner) * t)
    return inside


def flower(radius, petals, depth, squash=1.0):
    def inside(x, y):
        y = y / squash
        r = math.hypot(x, y)
        angle = math.atan2(x, -y)
        return r <= radius * (1 - depth + depth * abs(math.cos(petals * angle / 2)))
    return inside


def spiral(radius, turns, width):
    pitch = radius / turns

    def inside(x, y):
        r = math.hypot(x, y)
        if r > radius + width:
            return False
        angle = (math.atan2(y, x) + math.pi) / (2 * math.pi)  # 0..1
        k = round(r / pitch - angle)
        return min(abs(r - pitch * (angle + j)) for j in (k - 1, k, k + 1)) <= width
    return inside


def hexagon(radius, squash=1.0):
    return lambda x, y: (abs(y) <= radius * 0.866 * squash and
                         abs(x) + abs(y) / squash * 0.577 <= radius)


def hourglass(a, b, waist):
    return lambda x, y: abs(y) <= b and abs(x) <= a * (waist + (1 - waist) * abs(y) / b)


def bowtie(a, b, waist):
    return lambda x, y: abs(x) <= a and abs(y) <= b * (waist + (1 - waist) * abs(x) / a)


def crescent(radius, bite):
    """A moon lying on its back, horns up; bite is how far the dark disc sits above."""
    return lambda x, y: (math.hypot(x, y - radius * 0.1) <= radius and
                         math.hypot(x, y + bite * radius) > radius * (0.95 - bite * 0.3))


def chevron(a, b, width):
    slope = b / a
    return lambda x, y: abs(x) <= a and abs(y + b * 0.5 - slope * abs(x)) <= width


def waves(a, b, width, frequency):
    return lambda x, y: abs(x) <= a and abs(y - b * math.cos(x * frequency)) <= width


def tree(a, b, trunk):
    def inside(x, y):
        if -b <= y <= b * 0.6:
            return abs(x) <= a * (y + b) / (1.6 * b)
        return b * 0.6 < y <= b and abs(x) <= trunk
    return inside


def bridge(a, b, arch_a, arch_b):
    return lambda x, y: (abs(x) <= a and abs(y) <= b and
                         (x / arch_a) ** 2 + ((y - b) / arch_b) ** 2 > 1.0)


def butterfly(a, b):
    def inside(x, y):
        u = abs(x)
        upper = ((u - a * 0.5) / (a * 0.5)) ** 2 + ((y + b * 0.35) / (b * 0.62)) ** 2 <= 1.0
        lower = ((u - a * 0.4) / (a * 0.38)) ** 2 + ((y - b * 0.5) / (b * 0.45)) ** 2 <= 1.0
        body = u <= a * 0.09 and abs(y) <= b * 0.9
        return upper or lower or body
    return inside


def islands(a, b, columns, rows, size):
    def inside(x, y):
        cx = (x + a) / (2 * a) * columns
        cy = (y + b) / (2 * b) * rows
        if not (0 <= cx < columns and 0 <= cy < rows):
            return False
        fx, fy = cx % 1 - 0.5, cy % 1 - 0.5
        return abs(fx) + abs(fy) <= size
    return inside


def union(*figures):
    return lambda x, y: any(f(x, y) for f in figures)


def minus(figure, hole):
    return lambda x, y: figure(x, y) and not hole(x, y)


def moved(figure, dx, dy):
    return lambda x, y: figure(x - dx, y - dy)


def scaled(figure, s):
    return lambda x, y: figure(x / s, y / s)
