#!/usr/bin/env python3
"""The HTML export of the sample building as a person sees it: rendered by headless Chromium, a
screenshot kept in ARTIFACTS for a person to look at, and the rendered page measured: every bar's
length follows its polygons, the rows of the parts and the elements tables come in weight order,
and no cell or chart label overflows.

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
  document.querySelectorAll('#parts th, #parts td, #elements th, #elements td').forEach(function (c) {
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
check(m["tableOverflow"] == [], f"no table is wider than the page: {m['tableOverflow']}")
element_weights = [r["polygons"] for r in m["elements"]]
check(len(element_weights) == 25, f"the 25 heaviest elements are listed: {len(element_weights)}")
check(element_weights == sorted(element_weights, reverse=True), f"elements in weight order: {element_weights}")
check(m["elements"] and m["elements"][0]["name"] == "Fig Tree" and "Ground floor" in m["elements"][0]["story"],
      f"the heaviest element is a fig tree, with its story's name: {m['elements'][:1]}")
check(len({r["id"] for r in m["elements"]}) == len(m["elements"]), "each element row shows its own unique ID")
check(m["svgOverflow"] == [], f"nothing leaves its chart: {m['svgOverflow']}")

shutil.rmtree(profile, ignore_errors=True)
print(f"screenshot: {screenshot}")
print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
