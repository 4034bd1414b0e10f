#!/usr/bin/env python3
"""Runs the same sessions and file reports through two builds of the three
programs and compares their standard output, standard error, exit status and
any JSON file they write, byte for byte.  The location codes of error reports
("at address 0001:0A2C") name places in the code and are masked.

    scripts/compare-runs.py OLD_BIN_DIR NEW_BIN_DIR [--seed N]

Each BIN_DIR holds oneway, contrasts and control, or is a build folder
with programs/NAME/NAME.  The runs are made up from
a fixed seed: piped sessions (with --accurate, --p-values and --json=OUT),
reports from generated data files and from the NIST files under
tests/data/nist_anova (with every report option), refused inputs and usage
errors.  Prints the number of runs compared and every one that differs;
the exit status is 1 when any differs.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NIST = os.path.join(ROOT, "tests", "data", "nist_anova")
LOCATION = re.compile(rb"[0-9A-F]{4}:[0-9A-F]{4}")


def number(rng):
    kind = rng.random()
    if kind < 0.55:
        return str(rng.randint(-20, 40))
    if kind < 0.85:
        return "%.*f" % (rng.randint(1, 4), rng.uniform(-50, 120))
    if kind < 0.97:
        return rng.choice(["1e30", "3E-39", "0", "-0", "1000000.5", "0.0001", "12345678"])
    return rng.choice(["abc", "", "1,5", "&H10", "9e99", " 7 "])


def oneway_session(rng):
    k = rng.choice([1, 2, 2, 3, 3, 4, 5])
    lines = [str(k)]
    for _ in range(k):
        n = rng.choice([0, 1, 2, 3, 3, 4, 5])
        lines.append(str(n))
        lines += [number(rng) for _ in range(n)]
    return lines


def contrasts_session(rng):
    k = rng.choice([2, 3, 3, 4])
    m = rng.choice([0, 1, 1, 2])
    n = rng.choice([2, 3, 4])
    sets = {2: [[1, -1]], 3: [[1, -1, 0], [1, 1, -2]], 4: [[1, -1, 0, 0], [0, 0, 1, -1]]}
    weights = sets[k][:m] if rng.random() < 0.7 else [
        [rng.randint(-2, 2) for _ in range(k)] for _ in range(m)]
    while len(weights) < m:
        weights.append([rng.randint(-2, 2) for _ in range(k)])
    lines = ["x", str(k), str(m)]  # a key for the wait after the title screen
    counts = []
    for i in range(k):
        ni = n if rng.random() < 0.8 else rng.choice([1, 2, 5])
        counts.append(ni)
        lines.append(str(ni))
        lines += [str(weights[j][i]) for j in range(m)]
    for ni in counts:
        lines += [number(rng) for _ in range(ni)]
    return lines


def control_session(rng):
    k = rng.choice([1, 2, 3])
    n = rng.choice([0, 1, 2, 3, 4])
    lines = [str(k), str(n)]
    lines += [number(rng) for _ in range((k + 1) * n)]
    return lines


SESSIONS = {"oneway": oneway_session, "contrasts": contrasts_session,
            "control": control_session}
SESSION_OPTIONS = [[], ["--accurate"], ["--p-values"], ["--accurate", "--p-values"],
                   ["--json=OUT"], ["--accurate", "--p-values", "--json=OUT"],
                   ["--all", "--plot"], ["--describe", "--json=OUT"]]


def long_file(rng, groups, equal):
    n = rng.randint(2, 6)
    rows = []
    for g in groups:
        for _ in range(n if equal else rng.randint(1, 7)):
            rows.append("%s,%s" % (g, "%.*f" % (rng.randint(0, 3), rng.uniform(0, 30))))
    if rng.random() < 0.1:
        rows.insert(rng.randrange(len(rows)), "%s,%s" % (groups[0], "oops"))
    return "group,value\n" + "\n".join(rows) + "\n"


def wide_file(rng, groups):
    n = rng.randint(2, 6)
    lines = [",".join(groups)]
    for _ in range(n):
        lines.append(",".join("%.2f" % rng.uniform(0, 10) for _ in groups))
    return "\n".join(lines) + "\n"


FILE_OPTIONS = [[], ["--accurate"], ["--p-values"], ["--json"], ["--json=OUT"],
                ["--accurate", "--json"], ["--p-values", "--json"],
                ["--accurate", "--p-values", "--json=OUT"],
                ["--all", "--plot"], ["--all", "--json"], ["--describe", "--welch", "--confidence=0.9"]]


def file_runs(rng, folder):
    runs = []
    for i in range(40):
        groups = rng.sample(["ctrl", "trt1", "trt2", "A", "B", "C", "D"], rng.randint(1, 4))
        equal = rng.random() < 0.6
        text = wide_file(rng, groups) if rng.random() < 0.3 else long_file(rng, groups, equal)
        path = os.path.join(folder, "data%d.csv" % i)
        with open(path, "w") as f:
            f.write(text)
        options = rng.choice(FILE_OPTIONS)
        runs.append(("oneway", [path] + options, None))
        k = len(groups)
        weights = {1: ["1"], 2: ["1,-1"], 3: ["1,-1,0", "1,1,-2"], 4: ["1,-1,0,0", "0,0,1,-1"]}[k]
        choice = rng.random()
        if choice < 0.15:
            weights = ["1,1"]  # a count that does not fit, or not orthogonal
        elif choice < 0.25:
            weights = ["1,x"]
        runs.append(("contrasts", [path] + ["--contrast=" + w for w in weights]
                     + rng.choice(FILE_OPTIONS), None))
        control = [] if rng.random() < 0.5 else ["--control=" + rng.choice(groups + ["none"])]
        runs.append(("control", [path] + control + rng.choice(FILE_OPTIONS), None))
    for name in sorted(os.listdir(NIST)):
        if not name.endswith(".dat"):
            continue
        path = os.path.join(NIST, name)
        for options in FILE_OPTIONS:
            runs.append(("oneway", [path] + options, None))
        runs.append(("control", [path, "--p-values"], None))
    # Several files as one design, and designs from sums and summaries.
    sums = os.path.join(folder, "sums.csv")
    with open(sums, "w") as f:
        f.write("label,n,sum,sum_squares\nA,3,6,14\nB,3,15,77\nA,2,9,41\nC,5,10.5,30.25\n")
    summary = os.path.join(folder, "summary.csv")
    with open(summary, "w") as f:
        f.write("label,n,mean,sd\nA,5,2,1\nB,5,5.5,2\nC,5,4,1.5\n")
    for options in FILE_OPTIONS[:4]:
        both = [os.path.join(folder, "data0.csv"), os.path.join(folder, "data1.csv")]
        runs.append(("oneway", both + options, None))
        runs.append(("control", both + options, None))
        runs.append(("oneway", ["--sums", sums] + options, None))
        runs.append(("control", ["--summary", summary] + options, None))
        runs.append(("contrasts", ["--summary", summary, "--contrast=1,-1,0"] + options, None))
    runs.append(("oneway", ["--write-sums", os.path.join(folder, "data2.csv")], None))
    runs.append(("oneway", ["--sums", "--layout=wide", sums], None))
    runs += [
        ("oneway", [os.path.join(folder, "missing.csv")], None),
        ("oneway", ["-"], "a,1\na,2\nb,3\nb,5\n"),
        ("oneway", ["-", "--json"], "a,1\na,2\nb,3\nb,x\n"),
        ("oneway", ["--help"], None), ("contrasts", ["--help"], None),
        ("control", ["--help"], None), ("oneway", ["--version"], None),
        ("oneway", ["--bogus"], None), ("oneway", ["--contrast=1"], None),
        ("contrasts", ["--contrast=1,-1"], None), ("control", ["--control="], None),
        ("control", ["--control", "A"], None), ("oneway", ["--json"], None),
        ("oneway", ["--layout=tall", "x"], None), ("oneway", ["a", "b"], None),
        ("contrasts", ["x.csv"] + ["--contrast=1,-1"] * 11, None),
        ("oneway", ["--accurate=1"], None), ("oneway", ["--data-start=0", "x"], None),
    ]
    return runs


def run(binary, arguments, stdin, folder):
    out = os.path.join(folder, "out.json")
    if os.path.exists(out):
        os.remove(out)
    arguments = [a.replace("OUT", out) if a.startswith("--json=") else a for a in arguments]
    done = subprocess.run([binary] + arguments, input=stdin, capture_output=True, cwd=folder,
                          timeout=60)
    written = open(out, "rb").read() if os.path.exists(out) else None
    mask = lambda b: LOCATION.sub(b"XXXX:XXXX", b) if b is not None else None
    return (mask(done.stdout), mask(done.stderr), done.returncode, mask(written))


def binary_in(folder, program):
    flat = os.path.join(folder, program)
    if os.path.exists(flat):
        return os.path.abspath(flat)
    return os.path.abspath(os.path.join(folder, "programs", program, program))


def main():
    old, new = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[sys.argv.index("--seed") + 1]) if "--seed" in sys.argv else 17
    rng = random.Random(seed)
    with tempfile.TemporaryDirectory() as folder:
        runs = []
        for _ in range(100):
            for program, make in SESSIONS.items():
                lines = make(rng)
                if rng.random() < 0.1:
                    lines = lines[:rng.randint(0, len(lines))]  # the input ends early
                text = "\n".join(lines) + "\n"
                runs.append((program, rng.choice(SESSION_OPTIONS), text.encode()))
        runs += [(p, a, s.encode() if isinstance(s, str) else s)
                 for p, a, s in file_runs(rng, folder)]
        differ = 0
        for program, arguments, stdin in runs:
            a = run(binary_in(old, program), arguments, stdin, folder)
            b = run(binary_in(new, program), arguments, stdin, folder)
            if a != b:
                differ += 1
                print("DIFFERS: %s %s" % (program, " ".join(arguments)))
                for what, x, y in zip(("stdout", "stderr", "status", "json"), a, b):
                    if x != y:
                        tail = lambda v: v[-300:] if isinstance(v, bytes) else v
                        print("  %s: %r\n  vs %r" % (what, tail(x), tail(y)))
        print("%d runs compared, %d differ" % (len(runs), differ))
        return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
