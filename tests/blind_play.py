#!/usr/bin/env python3
"""Plays a whole board the way a player who cannot see the screen would: keys only, and every
choice made from what the game said (the recorded speech that `dump speech` shows).

The player asks for the board's description (D) to hear the free faces, picks a face that is
free twice, walks the free tiles with Tab until it hears that face, takes it with Enter, walks
on to the other one and takes it too. When no pair is left it shuffles (S). At the end it checks
that the finish was told, with the stars the board's record holds.

usage: blind_play.py TESSAROON_CLI [BOARD] [SEED]
"""
import json
import re
import subprocess
import sys


class Game:
    def __init__(self, cli):
        self.proc = subprocess.Popen([cli, "run", "-", "--speech"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.keys = 0

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self, *fields):
        self.send("dump " + " ".join(fields))
        line = self.proc.stdout.readline()
        if not line:
            raise SystemExit("the game ended early (exit %s)" % self.proc.wait())
        return json.loads(line)

    def heard(self):
        return self.dump("speech")["speech"]

    def key(self, name):
        self.keys += 1
        self.send("key " + name)
        return self.heard()

    def close(self):
        self.send("quit")
        self.proc.stdin.close()
        return self.proc.wait()


def free_faces(sentences):
    for s in sentences:
        m = re.search(r"Free tiles: (.*)\.$", s)
        if m:
            return m.group(1).split(", ")
        if s.endswith("No free tiles."):
            return []
    raise SystemExit("no description heard in %r" % sentences)


def walk_to(game, face, limit):
    """Tab until the focus is on a free tile of `face`; True when heard."""
    for _ in range(limit):
        if game.key("tab") == [face + ", free"]:
            return True
    return False


def main():
    cli = sys.argv[1]
    board = sys.argv[2] if len(sys.argv) > 2 else "standard/001"
    seed = sys.argv[3] if len(sys.argv) > 3 else "5"
    game = Game(cli)
    game.send("seed " + seed)
    game.send("board " + board)
    game.send("wait 0.5")
    said = game.heard()
    print("start:", said)
    assert any(s.startswith("Board with ") for s in said), said
    shuffles = 0
    finish = None
    for _ in range(400):
        faces = free_faces(game.key("d"))
        pairs = [f for f in faces if faces.count(f) >= 2]
        if not pairs:
            print("no pair among", faces, "- shuffling")
            game.key("s")
            game.send("wait 3")
            shuffles += 1
            assert shuffles < 10, "shuffled ten times"
            continue
        face = pairs[0]
        assert walk_to(game, face, len(faces) + 1), "never heard %s" % face
        said = game.key("enter")
        assert said and said[0] == face + " selected", said
        assert walk_to(game, face, len(faces) + 1), "never heard the second %s" % face
        said = game.key("enter")
        print("took", face, "->", said)
        finish = next((s for s in said if s.startswith("Board cleared in ")), None)
        if finish:
            break
        assert said and said[0].startswith("Pair of %s cleared." % face), said
    assert finish, "the board was not finished"
    state = game.dump("BoardState", "CurrentBoardData")
    print("finish:", finish, "after", game.keys, "keys")
    assert state["BoardState"] == "COMPLETED", state
    spoken = int(re.search(r"Stars: (\d) of 3\.", finish).group(1))
    kept = state["CurrentBoardData"]["CompletedStars"]
    earned = sum(1 for k in ("one", "two", "three") if kept.get(k)) if isinstance(kept, dict) \
        else sum(1 for v in kept if v)
    assert spoken == earned, (spoken, kept)
    if shuffles == 0:
        assert spoken == 3, "no hint, no shuffle and well in time: three stars"
    code = game.close()
    assert code == 0, "tessaroon-cli exited %d" % code


if __name__ == "__main__":
    main()
