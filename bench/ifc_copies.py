#!/usr/bin/env python3
"""Writes a large IFC model made of N copies of a real file's entities: copy k has every entity id
(and every reference) shifted by k times the file's largest id, so the copies are independent
models side by side in one file, as a building of N parts would be. Texts are copied untouched,
but with --distinct, where each copy's unnamed representation contexts are named after the copy,
so that no body of one copy is written like a body of another (the importer converts bodies
written alike once).
Usage: ifc_copies.py [--distinct] IN.ifc N OUT.ifc"""
import re
import sys


def entities(data):
    """The DATA section split into entity instances, at ';' outside quoted texts."""
    out, start, quoted = [], 0, False
    for i, c in enumerate(data):
        if c == "'":
            quoted = not quoted
        elif c == ';' and not quoted:
            text = data[start:i + 1].strip()
            if text:
                out.append(text)
            start = i + 1
    return out


def shifted(entity, by):
    """The entity with every #id outside quoted texts shifted by `by`."""
    parts = re.split(r"('(?:[^']|'')*')", entity)
    return ''.join(p if p.startswith("'") else re.sub(r'#(\d+)', lambda m: '#%d' % (int(m.group(1)) + by), p)
                   for p in parts)


def main():
    args = sys.argv[1:]
    distinct = args[:1] == ['--distinct']
    if distinct:
        args = args[1:]
    if len(args) != 3:
        sys.exit(__doc__)
    source, copies, target = args[0], int(args[1]), args[2]
    text = open(source, encoding='latin-1').read()
    head, rest = text.split('DATA;', 1)
    data = rest[:rest.rindex('ENDSEC;')]
    items = [e for e in entities(re.sub(r'/\*.*?\*/', '', data, flags=re.S)) if e.startswith('#')]
    largest = max(int(re.match(r'#(\d+)', e).group(1)) for e in items)
    with open(target, 'w', encoding='latin-1') as out:
        out.write(head + 'DATA;\n')
        for k in range(copies):
            for e in items:
                e = shifted(e, k * largest)
                if distinct:
                    e = re.sub(r'(=\s*IFCGEOMETRICREPRESENTATIONCONTEXT\()\$', r"\1'copy %d'" % k, e)
                out.write(e + '\n')
        out.write('ENDSEC;\nEND-ISO-10303-21;\n')


if __name__ == '__main__':
    main()
