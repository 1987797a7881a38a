#!/usr/bin/env python3
"""Planar faces of the IFC import against the peer engine's, over the products both have.

usage: ifc_agreement.py NAME PROJECT.json PEER.txt
PROJECT.json is tessera-import's project file; PEER.txt is `node bench/webifc/peer.mjs faces`'s
output ("ID FACES" lines, then the totals line). Prints one line:
  agreement NAME: P products in both, ours O, peer W faces, ours/peer R (only ours A, only peer B)
A placement counts its part's bodies at the part's first detail value (Detailed for imported parts).
"""
import json
import sys


def ours(path):
    with open(path, encoding="utf-8") as f:
        project = json.load(f)
    parts = {}
    for index, part in enumerate(project.get("libParts", []), start=1):
        by_value = part.get("bodiesByValue", {})
        bodies = by_value.get("Detailed", part.get("bodies", []))
        parts[part.get("index", index)] = sum(bodies)
    counts = {}
    for element in project.get("elements", []):
        ifc = element.get("ifc")
        if not ifc or "id" not in ifc:
            continue
        faces = parts.get(element["libPart"], 0) if "libPart" in element else sum(element.get("bodies", []))
        counts[ifc["id"]] = counts.get(ifc["id"], 0) + faces
    return counts


def peer(path):
    counts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 2 and fields[0].isdigit():
                counts[int(fields[0])] = int(fields[1])
    return counts


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    name, a, b = sys.argv[1:]
    mine, theirs = ours(a), peer(b)
    both = sorted(set(mine) & set(theirs))
    o = sum(mine[i] for i in both)
    w = sum(theirs[i] for i in both)
    ratio = o / w if w else float("nan")
    print(f"agreement {name}: {len(both)} products in both, ours {o}, peer {w} faces, ours/peer {ratio:.3f}"
          f" (only ours {len(set(mine) - set(theirs))}, only peer {len(set(theirs) - set(mine))})")


if __name__ == "__main__":
    main()
