#!/usr/bin/env python3
"""Before and after on the sample building, as a user makes them: the earlier census without the
terrain mesh, the later one with the office chair lowered to Simple, the plant pot gone and a new
bench. tessera-host --compare and tessera-compare must agree, the chair's difference must be the
saving its bodies per value promise, the JSON must be valid against its schema and the same on
every run, and files that must not be read or written over are refused with nothing written.

Usage: check_compare.py HOST COMPARE PROJECT SCHEMA SCRATCH
"""
import copy
import json
import os
import shutil
import subprocess
import sys

import jsonschema

HOST, COMPARE, PROJECT, SCHEMA, SCRATCH = sys.argv[1:6]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def run(program, *args):
    env = dict(os.environ, SOURCE_DATE_EPOCH="1800000000", LC_ALL="C")
    return subprocess.run([program, *args], capture_output=True, text=True, env=env)


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1)


def read(path):
    with open(path, "rb") as f:
        return f.read()


shutil.rmtree(SCRATCH, ignore_errors=True)
os.makedirs(SCRATCH)
with open(PROJECT, encoding="utf-8") as f:
    sample = json.load(f)

# The same project (its name is the file's) before and after.
before = copy.deepcopy(sample)
before["elements"] = [e for e in before["elements"] if e["type"] != 10]   # no terrain yet
after = copy.deepcopy(sample)
chair = next(p for p in after["libParts"] if p["name"] == "Office Chair")
next(q for q in chair["params"] if q["name"] == "LevelOfDetail")["value"] = "Simple"
pot = next(p for p in after["libParts"] if p["name"] == "Plant Pot")
after["elements"] = [e for e in after["elements"] if e.get("libPart") != pot["index"]]
bench = copy.deepcopy(next(p for p in after["libParts"] if p["name"] == "Conference Table"))
bench.update(index=len(after["libParts"]) + 1, guid="{5E1C0A77-0020-4D3A-9C21-7A3E0B9F0020}", name="Bench")
after["libParts"].append(bench)
after["elements"].append({"type": 6, "index": 16, "story": 0, "libPart": bench["index"]})
earlier_project = os.path.join(SCRATCH, "before", "building.json")
later_project = os.path.join(SCRATCH, "after", "building.json")
write(earlier_project, before)
write(later_project, after)

# What lowering the chair promises, from its bodies per value: each placement at the part's
# default (no value of its own) drops from Detailed to Simple.
bodies = chair["bodiesByValue"]
at_default = [e for e in sample["elements"] if e.get("libPart") == chair["index"] and "LevelOfDetail" not in e.get("params", {})]
promised = len(at_default) * (sum(bodies["Simple"]) - sum(bodies["Detailed"]))

e1, e2 = os.path.join(SCRATCH, "earlier.json"), os.path.join(SCRATCH, "later.json")
for project, out in ((earlier_project, e1), (later_project, e2)):
    r = run(HOST, project, "--export", out, "--quiet")
    check(r.returncode == 0, f"export {out}: {r.stderr}")

with open(SCHEMA, encoding="utf-8") as f:
    schema = json.load(f)
cmp_json = os.path.join(SCRATCH, "compare.json")
r = run(COMPARE, e1, e2, "--export", cmp_json)
check(r.returncode == 0, "tessera-compare: " + r.stderr)
doc = json.loads(read(cmp_json))
try:
    jsonschema.validate(doc, schema)
except jsonschema.ValidationError as e:
    check(False, "the comparison against its schema: " + e.message)
again = os.path.join(SCRATCH, "compare-again.json")
run(COMPARE, e1, e2, "--export", again, "--quiet")
check(read(again) == read(cmp_json), "the same exports give the same bytes")

parts = {p["name"]: p for p in doc["parts"]}
kinds = {k["kind"]: k for k in doc["kinds"]}
check(doc["sameProject"] and "different projects" not in r.stdout, "one project, said so")
check(parts["Office Chair"]["difference"] == promised and promised < 0,
      f"the chair's difference {parts['Office Chair']['difference']} is the promised saving {promised}")
check(parts["Office Chair"]["change"] == "lighter" and parts["Office Chair"]["placementsAfter"] == len(at_default) + 1,
      f"the chair lighter, placed as before: {parts['Office Chair']}")
check(parts["Plant Pot"]["change"] == "gone" and parts["Plant Pot"]["after"] == 0, f"the pot gone: {parts['Plant Pot']}")
check(parts["Bench"]["change"] == "new" and parts["Bench"]["before"] == 0, f"the bench new: {parts['Bench']}")
check(kinds["Mesh"]["change"] == "new" and kinds["Mesh"]["after"] == 1800, f"the mesh kind appears: {kinds['Mesh']}")
check(doc["total"]["difference"] == sum(k["difference"] for k in doc["kinds"]), "the kinds add up to the total")
check(doc["total"]["difference"] == sum(s["difference"] for s in doc["stories"]), "the stories add up to the total")
diffs = [abs(p["difference"]) for p in doc["parts"]]
check(diffs == sorted(diffs, reverse=True), f"parts heaviest change first: {diffs}")
check(r.stdout.splitlines()[0] == "-- Compared with an earlier census --", "the terminal's heading")
check(all(len(line) <= 80 for line in r.stdout.splitlines()), "the terminal within 80 columns")

# tessera-host --compare: the same numbers, and the page where --export names one.
page = os.path.join(SCRATCH, "compare.html")
r = run(HOST, later_project, "--compare", e1, "--export", page, "--quiet")
check(r.returncode == 0 and os.path.exists(page), "tessera-host --compare --export page: " + r.stderr)
host_lines = r.stdout[r.stdout.find("-- Compared with"):].splitlines()
compare_lines = run(COMPARE, e1, e2).stdout.splitlines()
check(host_lines[3:] == compare_lines[3:], "tessera-host --compare prints what tessera-compare prints")
check("this session's census" in host_lines[2], "the later side is the session's census")

# Another project is compared all the same, and says so.
other = os.path.join(SCRATCH, "other.json")
shutil.copy(e2, other)
with open(other, encoding="utf-8") as f:
    renamed = json.load(f)
renamed["project"] = "annex"
write(other, renamed)
r = run(COMPARE, e1, other)
check(r.returncode == 0 and 'Note: different projects: "building" earlier, "annex" later' in r.stdout,
      "another project noted: " + r.stdout[:400])

# Refused, with nothing written: (program, arguments, status, words of the message, a file that must stay as it was).
untouched = {path: read(path) for path in (e1, e2, earlier_project, cmp_json)}
missing = os.path.join(SCRATCH, "never.json")
refusals = [
    (COMPARE, [e1, e2, "--export", e1], 2, "a file being compared"),
    (COMPARE, [e1, e2, "--export", earlier_project], 2, "is a project file"),
    (COMPARE, [e1, e2, "--export", os.path.join(SCRATCH, "out.csv")], 2, "expected a file name ending in .html"),
    (COMPARE, [earlier_project, e2, "--export", missing], 2, "a project file (\"version\" without \"format\"), not a census export"),
    (COMPARE, [e1, cmp_json, "--export", missing], 2, "a comparison (\"format\": \"tessera-compare\""),
    (HOST, [e1, "--save"], 2, "marks a census export (written by Export Census), not a project file"),
    (HOST, [cmp_json], 2, "marks a comparison of two censuses"),
    (HOST, [later_project, "--compare", earlier_project, "--export", missing], 2, "not a census export"),
    (HOST, [later_project, "--compare", e1, "--export", e1], 2, "a file being compared"),
    (HOST, [later_project, "--compare", e1, "--export", e2.replace(".json", ".html")], 0, ""),
]
for program, args, status, words in refusals:
    r = run(program, *args)
    name = os.path.basename(program) + " " + " ".join(os.path.basename(a) for a in args)
    check(r.returncode == status, f"{name}: status {r.returncode}, expected {status}: {r.stderr}")
    check(words in r.stderr, f"{name}: '{words}' in: {r.stderr}")
    if status != 0:
        check("Polygon census" not in r.stdout and "Compared with" not in r.stdout, f"{name}: nothing ran")
check(not os.path.exists(missing) and not os.path.exists(os.path.join(SCRATCH, "out.csv")), "no file written when refused")
for path, data in untouched.items():
    check(read(path) == data, f"{path} unchanged")
check(not any(".tmp-" in name for name in os.listdir(SCRATCH)), "nothing left beside the targets")

print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
