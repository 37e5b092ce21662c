#!/usr/bin/env python3
"""What failed in the last ctest run, short: each failed entry with the failures its output names.

A test program that runs as one entry (the widget tests, the host tests on their displays) prints
thousands of lines, and a failure in its middle scrolls out of what a CI log keeps. This prints, after
the run, each failed or timed-out entry with its GoogleTest failures (the "file:line: Failure" blocks,
a few lines each) and its "[  FAILED  ]" names, so that the end of the log says what failed.

Usage: ctest-failures.py BUILD_DIR
"""
from __future__ import annotations

import re
import sys
from pathlib import Path

ENTRY = re.compile(r"^\d+/\d+ Test: (.+)$")
VERDICT_FAILED = re.compile(r"Fail|Timeout|Exception|Killed")
BLOCK_LINES = 8
BLOCKS_PER_ENTRY = 12


def entries(log: str) -> list[tuple[str, str, str]]:
    """The entries of a LastTest.log: name, output and the verdict line."""
    found = []
    for chunk in re.split(r"\n(?=\d+/\d+ Testing: )", log):
        lines = chunk.splitlines()
        name = next((m.group(1) for m in map(ENTRY.match, lines) if m), None)
        if name is None:
            continue
        verdict = next((line for line in reversed(lines) if line.startswith("Test ")), "")
        found.append((name, chunk, verdict))
    return found


def failure_blocks(output: str) -> list[str]:
    """Each "file:line: Failure" with the lines that explain it (up to the next test's or the output's end),
    and each "[  FAILED  ]" name."""
    lines = output.splitlines()
    blocks = []
    for index, line in enumerate(lines):
        if line.startswith("[  FAILED  ] "):
            blocks.append(line)
        elif line.endswith(": Failure"):
            span = [line]
            for following in lines[index + 1:index + BLOCK_LINES]:
                if following.startswith(("[  FAILED", "[ RUN", "[       OK", "<end of output>")):
                    break
                span.append(following)
            blocks.append("\n".join(span))
    return blocks


def main() -> int:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    log_path = build / "Testing" / "Temporary" / "LastTest.log"
    if not log_path.exists():
        print(f"no ctest log at {log_path}")
        return 0
    failed = [(name, output, verdict) for name, output, verdict in entries(log_path.read_text(errors="replace"))
              if VERDICT_FAILED.search(verdict)]
    for name, output, verdict in failed:
        print(f"== failed: {name} ({verdict.strip()})")
        blocks = failure_blocks(output)
        for block in blocks[:BLOCKS_PER_ENTRY]:
            print(block)
        if len(blocks) > BLOCKS_PER_ENTRY:
            print(f"... and {len(blocks) - BLOCKS_PER_ENTRY} more")
        if not blocks:
            tail = output.splitlines()[-BLOCK_LINES:]
            print("\n".join(tail))
    return 0


if __name__ == "__main__":
    sys.exit(main())
