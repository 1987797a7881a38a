#!/usr/bin/env python3
"""The census exports as a user makes them: tessera-host PROJECT --export FILE for .json, .csv and
.html, and `answer-file` in a session script. The JSON must be valid against the schema in docs/,
and the files must tell the same numbers. Bad targets fail with a message naming the file.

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

# Savings per level and the plan: each level's saving is the part's polygons less its polygons
# there; the plan's running totals follow its savings and it meets the budget of 100 000.
for part in doc["parts"]:
    for level in part["levels"]:
        check(level["saves"] == part["polygons"] - level["polygons"], f"{part['name']}: saves at {level['name']}")
    check(sorted(l["level"] for l in part["levels"]) == part["levelsOffered"], f"{part['name']}: a figure per level offered")
plan = doc["plan"]
running = total
for step in plan["steps"]:
    running -= step["saves"]
    check(step["totalAfter"] == running, f"plan: {step['name']}: the total after it")
check(plan["totalAfter"] == running and plan["totalBefore"] == total, "plan: its totals")
check(plan["meetsBudget"] and running <= 100000 and plan["shortBy"] == 0, "plan: meets the budget of 100 000")


# The heaviest elements: at most 25, heaviest first, on stories the export names; none imported.
elements = doc["heaviestElements"]
story_names = {s["number"]: s["name"] for s in doc["stories"]}
check(len(elements) == 25 and [e["rank"] for e in elements] == list(range(1, 26)), "25 heaviest elements, ranked")
check([e["polygons"] for e in elements] == sorted((e["polygons"] for e in elements), reverse=True),
      "elements heaviest first")
check(all(e["storyName"] == story_names[e["story"]] for e in elements), "elements name their stories")
check(all(e["ifcGlobalId"] is None and e["ifcName"] is None for e in elements), "no IFC identity in a native model")
check("Ground floor" in story_names.values() and "" not in story_names.values(), f"stories are named: {story_names}")

# CSV: RFC 4180 as Python's reader takes it, four files, the same numbers as the JSON; each
# polygons column adds up to the total (no file mixes kinds and parts).
def read_csv(name):
    with open(os.path.join(SCRATCH, name), encoding="utf-8", newline="") as f:
        raw = f.read()
    check("\r\n" in raw and "\n" not in raw.replace("\r\n", ""), f"{name}: lines end in CRLF")
    check(not raw.startswith("\ufeff"), f"{name}: no byte order mark unless asked")
    return list(csv.DictReader(raw.splitlines(keepends=True)))


parts = read_csv("census.csv")
kinds = read_csv("census-kinds.csv")
stories = read_csv("census-stories.csv")
element_rows = read_csv("census-elements.csv")
check([(int(r["rank"]), r["kind"], int(r["story_number"]), r["story_name"], r["unique_id"], r["part"], int(r["polygons"]))
       for r in element_rows] ==
      [(e["rank"], e["kind"], e["story"], e["storyName"], e["uniqueId"], e["part"] or "", e["polygons"])
       for e in elements], "the elements CSV matches the JSON")
check([(r["kind"], int(r["polygons"])) for r in kinds] == [(k["kind"], k["polygons"]) for k in doc["kinds"]],
      "CSV kinds match the JSON")
check([(int(r["rank"]), r["part"], r["unique_id"], int(r["placements"]), int(r["polygons"])) for r in parts] ==
      [(p["rank"], p["name"], p["uniqueId"], p["placements"], p["polygons"]) for p in doc["parts"]],
      "CSV parts match the JSON")
check(all(re.fullmatch(r"[0-9]+", r["polygons"]) for r in parts + kinds + stories), "CSV numbers have no grouping")
check([r["stories"] for r in parts] == [" ".join(map(str, p["stories"])) for p in doc["parts"]], "CSV stories")
check([[r[f"level_{k}_{what}"] for k in range(3) for what in ("polygons", "saves")] for r in parts] ==
      [[str(next((l[what] for l in p["levels"] if l["level"] == k), "")) for k in range(3) for what in ("polygons", "saves")]
       for p in doc["parts"]], "CSV levels match the JSON")
check(sum(int(r["polygons"]) for r in kinds) == total, "the kinds CSV adds up to the total")
check(sum(int(r["polygons"]) for r in stories) == total, "the stories CSV adds up to the total")
check([(int(r["story_number"]), r["story_name"], int(r["polygons"])) for r in stories] ==
      [(s["number"], s["name"], s["polygons"]) for s in doc["stories"]], "the stories CSV matches the JSON")
result = run(project, "--export", os.path.join(SCRATCH, "bom.csv"), "--csv-bom", "--quiet")
check(result.returncode == 0, f"--csv-bom: status {result.returncode}: {result.stderr}")
for name in ("bom.csv", "bom-kinds.csv", "bom-stories.csv", "bom-elements.csv"):
    with open(os.path.join(SCRATCH, name), "rb") as f:
        check(f.read().startswith(b"\xef\xbb\xbfrank,kind" if name == "bom.csv" else b"\xef\xbb\xbf"),
              f"--csv-bom: {name} begins with the byte order mark")

# HTML: self-contained, the same total and the heaviest part first.
with open(out["html"], encoding="utf-8") as f:
    html = f.read()
check(re.search(r"<(script|link|img|iframe)\b", html) is None, "HTML has no script and loads nothing")
check(re.search(r"(src|href)=\"?(https?:|//)", html) is None, "HTML refers to no network address")
check(f'id="total" data-polygons="{total}"' in html, "HTML total")
first = re.search(r'<tr data-polygons="(\d+)"[^>]*><td class="num">1</td><td class="name"><bdi>([^<]*)</bdi></td>', html)
check(first is not None and int(first.group(1)) == doc["parts"][0]["polygons"] and first.group(2) == doc["parts"][0]["name"],
      "HTML's first row is the heaviest part")
check('data-budget="100000"' in html, "HTML shows the budget")
check(html.find('id="plan"') != -1 and html.find('id="plan"') < html.find('id="parts"'),
      "HTML: the plan to meet the budget stands above the parts")

# The terminal summary: five parts after the report, none with --quiet.
result = run(project)
lines = result.stdout.splitlines()
check("-- Heaviest library parts --" in lines, "the summary follows the report")
if "-- Heaviest library parts --" in lines:
    summary = lines[lines.index("-- Heaviest library parts --") + 1:]
    summary = summary[:summary.index("-- Heaviest elements --")] if "-- Heaviest elements --" in summary else summary
    check(len(summary) == 6, f"a header and five parts in the summary, found {len(summary)} lines")
    check(len(summary) > 1 and summary[1].split()[0] == "1" and doc["parts"][0]["name"] in summary[1] and
          doc["parts"][0]["kind"] in summary[1], "the summary starts with the heaviest part")
    check(all(len(line) <= 80 for line in summary), "the summary fits 80 columns")
check("-- Heaviest elements --" in lines, "the heaviest elements follow the parts")
if "-- Heaviest elements --" in lines:
    rows = lines[lines.index("-- Heaviest elements --") + 1:]
    check(len(rows) == 6 and all(len(line) <= 80 for line in rows), f"a header and five elements within 80 columns: {rows}")
    check(len(rows) > 1 and elements[0]["uniqueId"] in rows[1] and elements[0]["storyName"] in rows[1],
          f"the heaviest element with its story's name and unique ID: {rows[1:2]}")
result = run(project, "--quiet")
check("Heaviest library parts" not in result.stdout, "--quiet: no summary")
# With a budget, the plan follows the heaviest parts, within 80 columns; a budget nothing can reach
# says by how much and what carries the rest.
for budget, says in (("100000", "After "), ("1", "cannot be met by detail levels alone")):
    result = run(project, "--budget", budget)
    lines = result.stdout.splitlines()
    check(result.returncode == 0 and "-- To meet the budget of " in result.stdout and says in result.stdout,
          f"--budget {budget}: the plan on the terminal: {result.stdout[-600:]!r} {result.stderr!r}")
    check(all(len(line) <= 80 for line in lines[lines.index("-- Heaviest library parts --"):]),
          f"--budget {budget}: the summary and the plan fit 80 columns")
rest = result.stdout.replace("\n", " ")
check("What carries the rest: " in rest and "Wall 168" in rest, "the plan names the walls that carry the rest")

# --apply-plan: the plan's changes made in the palette and the change dialog, then a count: the
# total it gives is the one the plan promised, and the project saved after it counts the same.
applied_project = os.path.join(SCRATCH, "applied.json")
shutil.copy(PROJECT, applied_project)
after = os.path.join(SCRATCH, "after-plan.json")
result = run(applied_project, "--apply-plan", "--budget", "100000", "--export", after, "--save", "--quiet")
check(result.returncode == 0 and "applied the plan: " in result.stderr, f"--apply-plan: {result.returncode} {result.stderr!r}")
with open(after, encoding="utf-8") as f:
    applied = json.load(f)
check(applied["total"]["polygons"] == plan["totalAfter"],
      f"--apply-plan: the count after it gives the plan's total {plan['totalAfter']}: {applied['total']['polygons']}")
check(applied["plan"]["steps"] == [] and applied["plan"]["meetsBudget"], "--apply-plan: nothing left to change")
result = run(applied_project, "--export", after, "--quiet")
with open(after, encoding="utf-8") as f:
    check(json.load(f)["total"]["polygons"] == plan["totalAfter"], "--apply-plan --save: the saved project counts the same")
result = run(project, "--apply-plan")
check(result.returncode == 2 and "--apply-plan" in result.stderr and "--budget" in result.stderr,
      f"--apply-plan without a budget is bad usage: {result.stderr!r}")

# An IFC file: the project's name is the IfcProject's, the stories' names the storeys', and the
# heaviest elements carry the GlobalId and Name of the entities they came from.
ifc = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "ifc", "wall-window.ifc")
result = run(ifc, "--export", os.path.join(SCRATCH, "ifc.json"), "--quiet")
check(result.returncode == 0, f"IFC export: status {result.returncode}: {result.stderr}")
with open(os.path.join(SCRATCH, "ifc.json"), encoding="utf-8") as f:
    imported = json.load(f)
check(imported["project"] == "Wall and windows", f"the IfcProject's name: {imported['project']!r}")
check([s["name"] for s in imported["stories"]] == ["Ground floor"], f"the storey's name: {imported['stories']}")
by_id = {e["ifcGlobalId"]: e for e in imported["heaviestElements"]}
check(by_id.get("0TessWallWindowWall001", {}).get("ifcName") == "Outer wall" and
      by_id.get("0TessWallWindowWind002", {}).get("ifcName") == "Window 2",
      f"imported elements carry their GlobalId and Name: {imported['heaviestElements']}")
errors = list(jsonschema.Draft202012Validator(schema).iter_errors(imported))
check(not errors, f"the IFC export is valid: {[e.message for e in errors][:3]}")

# Names that would read alike on the terminal (the same name, or cut alike in its 24 columns) show
# as much of their unique IDs as tells them apart; the HTML shows the IDs under such names.
with open(PROJECT, encoding="utf-8") as f:
    alike = json.load(f)
renamed = {"Fig Tree": ("Planting bed, large, with irrigation A", "{5E1C0A77-0001-4D3A-9C21-7A3E0B9F1111}"),
           "Office Chair": ("Planting bed, large, with irrigation B", "{5E1C0A77-0001-4D3A-9C21-7A3E0B9F2222}"),
           "Sofa Berlin": ("Same", "{A}"), "Conference Table": ("Same", "{B}")}
for part in alike["libParts"]:
    part["name"], part["guid"] = renamed.get(part["name"], (part["name"], part["guid"]))
alike_project = os.path.join(SCRATCH, "alike.json")
with open(alike_project, "w", encoding="utf-8") as f:
    json.dump(alike, f)
result = run(alike_project, "--export", os.path.join(SCRATCH, "alike.html"))
check(result.returncode == 0, f"names alike: status {result.returncode}: {result.stderr}")
lines = result.stdout.splitlines()
if "-- Heaviest library parts --" in lines:
    rows = lines[lines.index("-- Heaviest library parts --") + 2:][:5]
    shown = [row[3:27] for row in rows]
    check(len(set(shown)) == len(shown), f"no two parts' names read the same: {shown}")
    check(any(s.rstrip().endswith("111}") for s in shown) and any(s.rstrip().endswith("222}") for s in shown),
          f"names cut alike end in their IDs' ends: {shown}")
    check(all(len(row) <= 80 for row in rows), "still within 80 columns")
with open(os.path.join(SCRATCH, "alike.html"), encoding="utf-8") as f:
    page = f.read()
check('<small class="uid"><bdi>{A}</bdi></small>' in page and '<small class="uid"><bdi>{B}</bdi></small>' in page,
      "HTML: parts of one name and kind show their unique IDs")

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
result = run(project, "--export", os.path.join(SCRATCH, "bom.json"), "--csv-bom")
check(result.returncode == 2 and "--csv-bom" in result.stderr and not os.path.exists(os.path.join(SCRATCH, "bom.json")),
      f"--csv-bom without a CSV export is bad usage: {result.stderr!r}")
result = run(project, "--budget", "0")
check(result.returncode == 2 and "--budget" in result.stderr, "--budget 0 is bad usage")

# Hostile names: escape sequences, C1 controls and a right-to-left override reach the terminal
# escaped, a spreadsheet formula is neutralised in the CSV, and the HTML isolates the name.
with open(PROJECT, encoding="utf-8") as f:
    hostile = json.load(f)
names = {"Fig Tree": "=HYPERLINK(\"http://x\")\u001b[2J\u001b]0;owned\u0007",
         "Office Chair": "\u202eriahC\u009b1m\u007f"}
for part in hostile["libParts"]:
    part["name"] = names.get(part["name"], part["name"])
hostile_project = os.path.join(SCRATCH, "hostile.json")
with open(hostile_project, "w", encoding="utf-8") as f:
    json.dump(hostile, f)
result = run(hostile_project, "--export", os.path.join(SCRATCH, "hostile.csv"))
check(result.returncode == 0, f"hostile names: status {result.returncode}: {result.stderr}")
raw = [c for c in result.stdout if c in "\x1b\x07\x7f\x9b\u202e"]
check(not raw, f"no control character reaches the terminal raw: {raw!r}")
check("=HYPERLINK(\"http://x\")\\x1B[2J\\x1B]0;owned\\x07" in result.stdout and "\\u202E" in result.stdout and
      "\\u009B" in result.stdout, "the terminal shows them escaped (report, palette and summary)")
with open(os.path.join(SCRATCH, "hostile.csv"), encoding="utf-8", newline="") as f:
    hostile_parts = {r["rank"]: r["part"] for r in csv.DictReader(f)}
check(hostile_parts.get("1") == "'=HYPERLINK(\"http://x\")\\x1B[2J\\x1B]0;owned\\x07",
      f"CSV: the formula neutralised, the controls escaped: {hostile_parts.get('1')!r}")
check(any(name == "\u202eriahC\\u009B1m\\x7F" for name in hostile_parts.values()), "CSV: C1 and DEL escaped")
result = run(hostile_project, "--export", os.path.join(SCRATCH, "hostile.html"), "--quiet")
with open(os.path.join(SCRATCH, "hostile.html"), encoding="utf-8") as f:
    page = f.read()
check("<bdi>\u202eriahC\\u009B1m\\x7F</bdi>" in page and "\x1b" not in page, "HTML: names isolated, controls escaped")

print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
