#!/usr/bin/env python3
"""The HTML export of the sample building as a person sees it: rendered by headless Chromium, a
screenshot kept in ARTIFACTS for a person to look at, and the rendered page measured: every bar's
length follows its polygons, the rows of the parts and the elements tables come in weight order,
the plan to meet the budget stands above the parts table, and no cell (the plan's, the parts' with
their levels, the elements') or chart label overflows.
Then the comparison's page (tessera-host --compare) of the building with one part lowered and one
placed once more: every change bar is as long as its difference against the largest of its table, lighter
ones green and to the left of the middle, heavier ones red and to the right, and nothing overflows.

The page itself needs no script; for the measurement a copy of it gets one that writes the boxes
the browser laid out into the page, which Chromium then dumps.

Usage: check_html_in_browser.py HOST PROJECT ARTIFACTS
"""
import json
import os
import re
import shutil
import subprocess
import sys

HOST, PROJECT, ARTIFACTS = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


browser = shutil.which("chromium") or shutil.which("chromium-browser")
if browser is None:
    print("FAIL: chromium is not installed (scripts/setup installs it)")
    sys.exit(1)

os.makedirs(ARTIFACTS, exist_ok=True)
page = os.path.join(ARTIFACTS, "sample-census.html")
project = os.path.join(ARTIFACTS, "sample-building.json")
shutil.copy(PROJECT, project)
result = subprocess.run([HOST, project, "--export", page, "--budget", "120000", "--quiet"],
                        capture_output=True, text=True, env=dict(os.environ, SOURCE_DATE_EPOCH="1800000000"))
if result.returncode != 0:
    print("FAIL: the export: " + result.stderr)
    sys.exit(1)

# Headless, no network, no profile left behind; root needs --no-sandbox.
profile = os.path.join(ARTIFACTS, "chromium-profile")
flags = ["--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
         "--disable-extensions", "--disable-background-networking", "--user-data-dir=" + profile,
         "--window-size=1200,1800"]


def chromium(*args):
    return subprocess.run([browser, *flags, *args], capture_output=True, text=True, timeout=120)


screenshot = os.path.join(ARTIFACTS, "sample-census.png")
if os.path.exists(screenshot):
    os.remove(screenshot)
shot = chromium("--screenshot=" + screenshot, "file://" + os.path.abspath(page))
check(os.path.exists(screenshot) and os.path.getsize(screenshot) > 10000,
      "a screenshot: " + shot.stderr[-400:])

MEASURE = """<script>
(function () {
  function box(e) { var r = e.getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height}; }
  var out = {parts: [], elements: [], kinds: [], stories: [], overflow: [], svgOverflow: [], tableOverflow: []};
  document.querySelectorAll('#parts tbody tr').forEach(function (tr) {
    var bar = tr.querySelector('rect.part-bar');
    out.parts.push({polygons: +tr.dataset.polygons, bar: box(bar).w, name: tr.children[1].textContent});
  });
  document.querySelectorAll('#elements tbody tr').forEach(function (tr) {
    out.elements.push({polygons: +tr.dataset.polygons, name: tr.children[1].textContent,
                       story: tr.children[3].textContent, id: tr.children[6].textContent});
  });
  document.querySelectorAll('table').forEach(function (t) {
    if (box(t).x + box(t).w > document.documentElement.clientWidth + 1) out.tableOverflow.push(t.id);
  });
  document.querySelectorAll('rect.kind-bar').forEach(function (r) {
    out.kinds.push({polygons: +r.dataset.polygons, bar: box(r).w});
  });
  document.querySelectorAll('g.story-row').forEach(function (g) {
    var w = 0;
    g.querySelectorAll('rect.story-bar').forEach(function (r) { w += box(r).w; });
    out.stories.push({polygons: +g.dataset.polygons, bar: w});
  });
  var plan = document.getElementById('plan'), parts = document.getElementById('parts');
  out.plan = plan ? {above: box(plan).y + box(plan).h <= box(parts).y, steps: plan.querySelectorAll('tbody tr').length,
                     totalAfter: +plan.dataset.totalAfter, meets: plan.dataset.meetsBudget} : null;
  out.levels = document.querySelectorAll('#parts span.lv').length;
  document.querySelectorAll('#parts th, #parts td, #plan th, #plan td, #elements th, #elements td').forEach(function (c) {
    if (c.scrollWidth > c.clientWidth + 1) out.overflow.push(c.textContent);
  });
  document.querySelectorAll('svg').forEach(function (svg) {
    var s = box(svg);
    svg.querySelectorAll('text, rect').forEach(function (t) {
      var b = box(t);
      if (b.x < s.x - 1 || b.x + b.w > s.x + s.w + 1) out.svgOverflow.push(t.textContent || t.getAttribute('class'));
    });
  });
  var pre = document.createElement('pre');
  pre.id = 'measured';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>"""
with open(page, encoding="utf-8") as f:
    html = f.read()
measured_page = os.path.join(ARTIFACTS, "sample-census-measured.html")
with open(measured_page, "w", encoding="utf-8") as f:
    f.write(html.replace("</body>", MEASURE + "\n</body>"))
dom = chromium("--dump-dom", "file://" + os.path.abspath(measured_page))
found = re.search(r'<pre id="measured">(.*?)</pre>', dom.stdout, re.S)
if found is None:
    print("FAIL: no measurement in the rendered page: " + dom.stderr[-400:])
    sys.exit(1)
m = json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">"))


def proportional(rows, what):
    """Each bar is as long as its polygons say, the heaviest the longest (within a pixel)."""
    check(len(rows) > 0, what + ": bars drawn")
    if not rows:
        return
    heaviest = max(rows, key=lambda r: r["polygons"])
    check(heaviest["bar"] > 50, what + ": the longest bar is long")
    for r in rows:
        expected = heaviest["bar"] * r["polygons"] / heaviest["polygons"]
        check(abs(r["bar"] - expected) <= 1.0, f"{what}: {r['polygons']} polygons drawn {r['bar']:.1f} px, expected {expected:.1f}")


proportional(m["parts"], "parts")
proportional(m["kinds"], "kinds")
proportional(m["stories"], "stories")
weights = [r["polygons"] for r in m["parts"]]
check(weights == sorted(weights, reverse=True), f"parts in weight order: {weights}")
check(m["parts"] and m["parts"][0]["name"] == "Fig Tree", "the fig tree is the heaviest part, on top")
check(m["overflow"] == [], f"nothing overflows its column: {m['overflow']}")
check(m["plan"] is not None and m["plan"]["above"] and m["plan"]["steps"] > 0 and m["plan"]["meets"] == "true" and
      m["plan"]["totalAfter"] <= 120000, f"the plan to meet the budget, above the parts table: {m['plan']}")
check(m["levels"] > 0, "the parts table shows polygons per level")
check(m["tableOverflow"] == [], f"no table is wider than the page: {m['tableOverflow']}")
element_weights = [r["polygons"] for r in m["elements"]]
check(len(element_weights) == 25, f"the 25 heaviest elements are listed: {len(element_weights)}")
check(element_weights == sorted(element_weights, reverse=True), f"elements in weight order: {element_weights}")
check(m["elements"] and m["elements"][0]["name"] == "Fig Tree" and "Ground floor" in m["elements"][0]["story"],
      f"the heaviest element is a fig tree, with its story's name: {m['elements'][:1]}")
check(len({r["id"] for r in m["elements"]}) == len(m["elements"]), "each element row shows its own unique ID")
check(m["svgOverflow"] == [], f"nothing leaves its chart: {m['svgOverflow']}")

# ---- the comparison's page ----------------------------------------------------------------
earlier = os.path.join(ARTIFACTS, "sample-earlier.json")
result = subprocess.run([HOST, project, "--export", earlier, "--quiet"], capture_output=True, text=True,
                        env=dict(os.environ, SOURCE_DATE_EPOCH="1800000000"))
check(result.returncode == 0, "the earlier export: " + result.stderr)
with open(project, encoding="utf-8") as f:
    changed = json.load(f)
for part in changed["libParts"]:
    for param in part["params"]:
        if part["name"] == "Office Chair" and param["name"] == "LevelOfDetail":
            param["value"] = "Simple"      # lighter
changed["elements"].append({"type": 6, "index": 16, "story": 1, "libPart": next(
    p["index"] for p in changed["libParts"] if p["name"] == "Sofa Berlin")})   # a second sofa: heavier
later_folder = os.path.join(ARTIFACTS, "later")
os.makedirs(later_folder, exist_ok=True)
later_project = os.path.join(later_folder, "sample-building.json")
with open(later_project, "w", encoding="utf-8") as f:
    json.dump(changed, f, indent=1)
compare_page = os.path.join(ARTIFACTS, "sample-compare.html")
result = subprocess.run([HOST, later_project, "--compare", earlier, "--export", compare_page, "--quiet"],
                        capture_output=True, text=True, env=dict(os.environ, SOURCE_DATE_EPOCH="1800000000"))
check(result.returncode == 0, "the comparison's page: " + result.stderr)
compare_shot = os.path.join(ARTIFACTS, "sample-compare.png")
if os.path.exists(compare_shot):
    os.remove(compare_shot)
shot = chromium("--screenshot=" + compare_shot, "file://" + os.path.abspath(compare_page))
check(os.path.exists(compare_shot) and os.path.getsize(compare_shot) > 10000, "a screenshot of the comparison: " + shot.stderr[-400:])

MEASURE_CHANGES = """<script>
(function () {
  function box(e) { var r = e.getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height}; }
  var out = {tables: {}, overflow: []};
  document.querySelectorAll('table').forEach(function (t) {
    var rows = [];
    t.querySelectorAll('tbody tr').forEach(function (tr) {
      var bar = tr.querySelector('rect.change-bar'), svg = tr.querySelector('svg.change'), mid = tr.querySelector('svg.change line');
      rows.push({difference: +tr.dataset.difference, bar: box(bar), svg: box(svg), middle: box(mid).x,
                 fill: bar.getAttribute('fill'), name: tr.children[0].textContent});
    });
    out.tables[t.id] = rows;
    t.querySelectorAll('th, td').forEach(function (c) {
      if (c.scrollWidth > c.clientWidth + 1) out.overflow.push(t.id + ': ' + c.textContent);
    });
  });
  var pre = document.createElement('pre');
  pre.id = 'measured';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>"""
with open(compare_page, encoding="utf-8") as f:
    html = f.read()
measured_compare = os.path.join(ARTIFACTS, "sample-compare-measured.html")
with open(measured_compare, "w", encoding="utf-8") as f:
    f.write(html.replace("</body>", MEASURE_CHANGES + "\n</body>"))
dom = chromium("--dump-dom", "file://" + os.path.abspath(measured_compare))
found = re.search(r'<pre id="measured">(.*?)</pre>', dom.stdout, re.S)
check(found is not None, "a measurement of the comparison: " + dom.stderr[-400:])
c = json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">")) if found else {"tables": {}, "overflow": []}
for table in ("kinds", "stories", "parts"):
    rows = c["tables"].get(table, [])
    check(len(rows) > 0, f"comparison: the {table} table is drawn")
    largest = max((abs(r["difference"]) for r in rows), default=0)
    longest = max((r["bar"]["w"] for r in rows), default=0)
    check(largest == 0 or longest > 50, f"comparison {table}: the largest change has a long bar ({longest:.1f} px)")
    for r in rows:
        expected = longest * abs(r["difference"]) / largest if largest else 0
        what = f"comparison {table}, {r['name'][:30]!r} ({r['difference']:+d})"
        check(abs(r["bar"]["w"] - expected) <= 1.0, f"{what}: bar {r['bar']['w']:.1f} px, expected {expected:.1f}")
        if r["difference"] < 0:
            check(abs(r["bar"]["x"] + r["bar"]["w"] - r["middle"]) <= 1.0 and r["fill"] == "#59a14f",
                  f"{what}: lighter, green, left of the middle")
        elif r["difference"] > 0:
            check(abs(r["bar"]["x"] - r["middle"]) <= 1.0 and r["fill"] == "#e15759", f"{what}: heavier, red, right of the middle")
        check(r["svg"]["x"] - 1 <= r["bar"]["x"] and r["bar"]["x"] + r["bar"]["w"] <= r["svg"]["x"] + r["svg"]["w"] + 1,
              f"{what}: the bar within its chart")
parts = {r["name"].split(" (was")[0]: r["difference"] for r in c["tables"].get("parts", [])}
check(parts.get("Office Chair", 0) < 0 and parts.get("Sofa Berlin", 0) > 0, f"the chair lighter, the sofa heavier: {parts}")
check(c["overflow"] == [], f"nothing overflows in the comparison: {c['overflow']}")

shutil.rmtree(profile, ignore_errors=True)
print(f"screenshots: {screenshot} {compare_shot}")
print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
