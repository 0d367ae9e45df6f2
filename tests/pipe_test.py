#!/usr/bin/env python3
"""Talks to a program through pipes, as a GUI does, without closing its input: the prompt must be
visible before the program waits, each "move " and "Hint: " line must arrive at once, SIGINT must not
end the XBoard loop, "quit" must end the program with exit status 0, and a line longer than the
buffer is refused whole, its tail never run as a command."""
import os
import select
import signal
import subprocess
import sys
import time


class Engine:
    def __init__(self, program, *args, env=None):
        self.proc = subprocess.Popen([program, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        self.buffer = b""

    def send(self, text):
        self.proc.stdin.write(text.encode())
        self.proc.stdin.flush()

    def expect(self, marker, seconds=10):
        """Reads until `marker` has arrived; fails if it does not within `seconds`."""
        deadline = time.monotonic() + seconds
        while marker.encode() not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                raise AssertionError(f"no {marker!r} within {seconds} s; got {self.buffer[-300:]!r}")
            chunk = os.read(self.proc.stdout.fileno(), 4096)
            if not chunk:
                raise AssertionError(f"output ended before {marker!r}; got {self.buffer[-300:]!r}")
            self.buffer += chunk
        at = self.buffer.index(marker.encode()) + len(marker)
        seen, self.buffer = self.buffer[:at], self.buffer[at:]
        return seen.decode("latin-1")

    def finish(self, seconds=10):
        self.proc.stdin.close()
        status = self.proc.wait(seconds)
        if status != 0:
            raise AssertionError(f"exit status {status}")


def mated_root(program):
    """A mated engine says so once: its search of a root without moves prints one thinking line, and
    under XBoard, with nobody reading its output, it still hears "quit" at once."""
    engine = Engine(program)
    engine.send("setboard rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\nsd 5\non\n")
    seen = engine.expect("(no legal moves)\n")
    lines = [line for line in seen.split("oxel> ")[-1].splitlines() if line.strip()[:1].isdigit()]
    assert len(lines) == 1, f"thinking lines of a mated root: {lines!r}"
    engine.finish()

    engine = Engine(program)  # its output is never read after the first prompt
    engine.expect("oxel> ")  # the program has started (under Wine that takes a while)
    engine.send("xboard\nnew\nforce\nf2f3\ne7e5\ng2g4\nd8h4\ntime 30000\ngo\n")
    time.sleep(0.5)
    engine.send("quit\n")
    try:
        status = engine.proc.wait(1)
    except subprocess.TimeoutExpired:
        engine.proc.kill()
        raise AssertionError("a mated engine did not end within a second of quit")
    if status != 0:
        raise AssertionError(f"exit status {status} after quit")


def long_lines(program):
    """255 x and then "bye" is one word at the prompt, refused once: the program goes on. In XBoard,
    255 x and then "e2e4" is one line, refused once: the move is not played, and the engine, told to
    go, plays White."""
    engine = Engine(program)
    engine.send("x" * 255 + "bye\n" + "x" * 99997 + "bye\nd\n")
    seen = engine.expect("a b c d e f g h")
    assert seen.count("Illegal move.") == 2 and "Share and enjoy!" not in seen, seen[-300:]
    engine.send("xboard\nnew\nforce\n" + "x" * 255 + "e2e4\n" + "x" * 300 + "quit\ngo\n")
    seen = engine.expect("move ")
    move = engine.expect("\n").strip()
    errors = [line for line in seen.splitlines() if line.startswith("Error (line too long): ")]
    assert errors == ["Error (line too long): " + "x" * 40] * 2, seen[-300:]
    assert move[1] in "12", f"the engine played {move}: the refused line's e2e4 was played"
    engine.send("quit\n")
    if engine.proc.wait(10) != 0:
        raise AssertionError("exit status after quit")


def main():
    program = sys.argv[1]
    long_lines(program)
    mated_root(program)
    engine = Engine(program)
    engine.expect("oxel> ")
    engine.send("xboard\nnew\nsd 3\ne2e4\n")
    engine.expect("move ")
    engine.expect("\n")
    for _ in range(3):
        engine.proc.send_signal(signal.SIGINT)
        time.sleep(0.05)
    engine.send("hint\n")
    engine.expect("Hint: ")
    engine.send("d2d4\n")
    engine.expect("move ")
    engine.send("quit\n")
    status = engine.proc.wait(10)
    if status != 0:
        raise AssertionError(f"exit status {status} after quit")

    # The end of input ends the program too, at the prompt and under XBoard.
    for script in ["help\n", "xboard\nnew\n"]:
        engine = Engine(program)
        engine.send(script)
        engine.finish()
    print("ok")


if __name__ == "__main__":
    main()
