#!/usr/bin/env python3
"""The census exports as a user makes them: tessera-host PROJECT --export FILE for .json, .csv and
.html, and `answer-file` in a session script. The JSON must be valid against the schema in docs/,
and the three files must tell the same numbers. Bad targets fail with a message naming the file.

Usage: check_exports.py HOST PROJECT SCHEMA SCRATCH
"""
import csv
import json
import os
import re
import shutil
import subprocess
import sys

import jsonschema

HOST, PROJECT, SCHEMA, SCRATCH = sys.argv[1:5]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def run(*args, env=None):
    environment = dict(os.environ, SOURCE_DATE_EPOCH="1800000000", **(env or {}))
    return subprocess.run([HOST, *args], capture_output=True, text=True, env=environment)


shutil.rmtree(SCRATCH, ignore_errors=True)
os.makedirs(SCRATCH)
project = os.path.join(SCRATCH, "sample-building.json")
shutil.copy(PROJECT, project)
out = {ext: os.path.join(SCRATCH, "census." + ext) for ext in ("json", "csv", "html")}

for ext, path in out.items():
    result = run(project, "--export", path, "--budget", "100000")
    check(result.returncode == 0, f"--export {ext}: status {result.returncode}: {result.stderr}")

# JSON: valid against the schema, and its numbers add up.
with open(SCHEMA, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
with open(out["json"], encoding="utf-8") as f:
    doc = json.load(f)
errors = sorted(jsonschema.Draft202012Validator(schema).iter_errors(doc), key=lambda e: list(e.path))
for error in errors:
    check(False, "schema: $." + ".".join(str(p) for p in error.path) + ": " + error.message)
check(doc["project"] == "sample-building", "the project's name")
check(doc["date"] == "2027-01-15T08:00:00Z", "the date follows SOURCE_DATE_EPOCH")
check(doc["budget"] == 100000, "the budget")
total = doc["total"]["polygons"]
check(sum(k["polygons"] for k in doc["kinds"]) == total, "kinds add up to the total")
check(sum(s["polygons"] for s in doc["stories"]) == total, "stories add up to the total")
check(sum(s["elements"] for s in doc["stories"]) == doc["total"]["elements"], "stories' elements add up")
for story in doc["stories"]:
    check(sum(k["polygons"] for k in story["kinds"]) == story["polygons"], f"story {story['number']}: kinds add up")
weights = [p["polygons"] for p in doc["parts"]]
check(weights == sorted(weights, reverse=True), "parts heaviest first")
check([p["rank"] for p in doc["parts"]] == list(range(1, len(weights) + 1)), "ranks 1, 2, ...")
for kind in doc["kinds"]:
    if kind["type"] in (4, 5, 6, 7, 33):
        parts = [p for p in doc["parts"] if p["type"] == kind["type"]]
        check(sum(p["polygons"] for p in parts) == kind["polygons"], f"{kind['kind']}: its parts add up")

# CSV: RFC 4180 as Python's reader takes it, the same numbers as the JSON.
with open(out["csv"], encoding="utf-8", newline="") as f:
    raw = f.read()
check("\r\n" in raw and "\n" not in raw.replace("\r\n", ""), "CSV lines end in CRLF")
rows = list(csv.DictReader(raw.splitlines(keepends=True)))
kinds = [r for r in rows if r["record"] == "kind"]
parts = [r for r in rows if r["record"] == "part"]
check([(r["kind"], int(r["polygons"])) for r in kinds] == [(k["kind"], k["polygons"]) for k in doc["kinds"]],
      "CSV kinds match the JSON")
check([(r["part"], r["unique_id"], int(r["elements"]), int(r["polygons"])) for r in parts] ==
      [(p["name"], p["uniqueId"], p["placements"], p["polygons"]) for p in doc["parts"]], "CSV parts match the JSON")
check(all(re.fullmatch(r"[0-9]+", r["polygons"]) for r in rows), "CSV numbers have no grouping")
check([r["stories"] for r in parts] == [" ".join(map(str, p["stories"])) for p in doc["parts"]], "CSV stories")
with open(os.path.join(SCRATCH, "census-stories.csv"), encoding="utf-8", newline="") as f:
    stories = list(csv.DictReader(f))
check([(int(r["story_number"]), int(r["polygons"])) for r in stories] ==
      [(s["number"], s["polygons"]) for s in doc["stories"]], "the stories CSV matches the JSON")

# HTML: self-contained, the same total and the heaviest part first.
with open(out["html"], encoding="utf-8") as f:
    html = f.read()
check(re.search(r"<(script|link|img|iframe)\b", html) is None, "HTML has no script and loads nothing")
check(re.search(r"(src|href)=\"?(https?:|//)", html) is None, "HTML refers to no network address")
check(f'id="total" data-polygons="{total}"' in html, "HTML total")
first = re.search(r'<tr data-polygons="(\d+)"[^>]*><td class="num">1</td><td class="name">([^<]*)</td>', html)
check(first is not None and int(first.group(1)) == doc["parts"][0]["polygons"] and first.group(2) == doc["parts"][0]["name"],
      "HTML's first row is the heaviest part")
check('data-budget="100000"' in html, "HTML shows the budget")

# The terminal summary: five parts after the report, none with --quiet.
result = run(project)
lines = result.stdout.splitlines()
check("-- Heaviest library parts --" in lines, "the summary follows the report")
if "-- Heaviest library parts --" in lines:
    summary = lines[lines.index("-- Heaviest library parts --") + 1:]
    check(len(summary) == 6, f"a header and five parts in the summary, found {len(summary)} lines")
    check(len(summary) > 1 and summary[1].split()[0] == "1" and doc["parts"][0]["name"] in summary[1] and
          doc["parts"][0]["kind"] in summary[1], "the summary starts with the heaviest part")
    check(all(len(line) <= 80 for line in summary), "the summary fits 80 columns")
result = run(project, "--quiet")
check("Heaviest library parts" not in result.stdout, "--quiet: no summary")

# A session script answers the dialog; a cancel writes nothing.
script = os.path.join(SCRATCH, "export.txt")
with open(script, "w") as f:
    f.write("menu\nanswer-file cancel\nmenu 2\nanswer-file scripted.json option 5000\nmenu 2\n")
result = run(project, "--script", script)
check(result.returncode == 0, f"scripted export: status {result.returncode}: {result.stderr}")
with open(os.path.join(SCRATCH, "scripted.json"), encoding="utf-8") as f:
    check(json.load(f)["budget"] == 5000, "the script's budget")

# Bad targets: refused before the project is opened (status 2, bad usage), the file named, nothing
# written, an existing file untouched.
keep = os.path.join(SCRATCH, "keep.json")
with open(keep, "w") as f:
    f.write("precious")
os.chmod(SCRATCH, 0o755)
cases = [
    (os.path.join(SCRATCH, "census.xlsx"), "expected a file name ending in .csv, .json or .html"),
    (os.path.join(SCRATCH, "missing", "census.json"), "cannot be used: No such file or directory"),
]
for path, message in cases:
    result = run(project, "--export", path, "--quiet")
    check(result.returncode == 2, f"{path}: status {result.returncode}")
    check(path in result.stderr and message in result.stderr, f"{path}: message names the file: {result.stderr!r}")
    check(not os.path.exists(path), f"{path}: nothing written")
result = run(project, "--script", os.devnull, "--export", keep)   # no census: refused
check(result.returncode == 1 and "no census to export" in result.stderr, f"no census: {result.stderr!r}")
with open(keep) as f:
    check(f.read() == "precious", "a refused export leaves the file as it was")
result = run(project, "--budget", "0")
check(result.returncode == 2 and "--budget" in result.stderr, "--budget 0 is bad usage")

print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
