// The peer engine for scripts/bench: web-ifc opens an IFC file and triangulates every product.
//
//   node peer.mjs time FILE    parse and triangulate, touching every triangle (what is timed)
//   node peer.mjs faces FILE   the same, then each product's triangles joined into planar faces by
//                              the importer's rule; one line "ID FACES" per product, sorted by ID
//
// The last line of both is "products N triangles T" (and "faces F" for faces). Exits 2 on a file
// it cannot open.
//
// Planar faces, as the importer counts them (docs/ifc-import.md): positions within Tolerance of each
// other are one vertex; a face grows from its largest triangle across shared edges while every
// vertex of the joining triangle lies within Tolerance of the seed's plane and, but for a sliver, its
// normal is within FaceAngle of the seed's; a sliver (twice its area
// under Tolerance times its longest edge) never counts alone: it joins, and is crossed by, a face
// whose plane it lies on.
import { readFileSync } from "node:fs";
import { IfcAPI } from "web-ifc";

const Tolerance = 1e-4;   // metres
const FaceAngle = 3e-4;   // radians

function usage (message)
{
    process.stderr.write (`peer.mjs: ${message}\nusage: node peer.mjs time|faces FILE\n`);
    process.exit (2);
}

// The placed geometry's positions in model space (metres), from the interleaved position+normal
// array and the column-major 4x4 placement.
function PlacedPositions (vertices, m)
{
    const n = vertices.length / 6;
    const out = new Float64Array (n * 3);
    for (let i = 0; i < n; ++i) {
        const x = vertices[6 * i], y = vertices[6 * i + 1], z = vertices[6 * i + 2];
        out[3 * i] = m[0] * x + m[4] * y + m[8] * z + m[12];
        out[3 * i + 1] = m[1] * x + m[5] * y + m[9] * z + m[13];
        out[3 * i + 2] = m[2] * x + m[6] * y + m[10] * z + m[14];
    }
    return out;
}

// One index per distinct position: a position within Tolerance of one already met takes its index.
function Weld (positions)
{
    const n = positions.length / 3;
    const cells = new Map ();
    const representative = new Int32Array (n);
    const key = (a, b, c) => `${a},${b},${c}`;
    for (let i = 0; i < n; ++i) {
        const x = positions[3 * i], y = positions[3 * i + 1], z = positions[3 * i + 2];
        const cx = Math.floor (x / Tolerance), cy = Math.floor (y / Tolerance), cz = Math.floor (z / Tolerance);
        let found = -1;
        for (let dx = -1; dx <= 1 && found < 0; ++dx)
            for (let dy = -1; dy <= 1 && found < 0; ++dy)
                for (let dz = -1; dz <= 1 && found < 0; ++dz) {
                    const list = cells.get (key (cx + dx, cy + dy, cz + dz));
                    if (list === undefined)
                        continue;
                    for (const j of list) {
                        const ex = positions[3 * j] - x, ey = positions[3 * j + 1] - y, ez = positions[3 * j + 2] - z;
                        if (ex * ex + ey * ey + ez * ez <= Tolerance * Tolerance) {
                            found = j;
                            break;
                        }
                    }
                }
        if (found >= 0) {
            representative[i] = representative[found];
        } else {
            representative[i] = i;
            const k = key (cx, cy, cz);
            const list = cells.get (k);
            if (list === undefined)
                cells.set (k, [i]);
            else
                list.push (i);
        }
    }
    return representative;
}

function PlanarFaces (positions, indices)
{
    const weld = Weld (positions);
    const tris = [];
    for (let t = 0; t + 2 < indices.length; t += 3) {
        const a = weld[indices[t]], b = weld[indices[t + 1]], c = weld[indices[t + 2]];
        if (a !== b && b !== c && a !== c)
            tris.push ([a, b, c]);
    }
    const p = (i) => [positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]];
    const sub = (u, v) => [u[0] - v[0], u[1] - v[1], u[2] - v[2]];
    const cross = (u, v) => [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
    const len = (u) => Math.hypot (u[0], u[1], u[2]);
    const n = tris.length;
    const area = new Float64Array (n);
    const sliver = new Uint8Array (n);
    const normal = [];
    const edges = new Map ();
    for (let t = 0; t < n; ++t) {
        const [a, b, c] = tris[t].map (p);
        const nrm = cross (sub (b, a), sub (c, a));
        area[t] = 0.5 * len (nrm);
        const longest = Math.max (len (sub (b, a)), len (sub (c, b)), len (sub (a, c)));
        sliver[t] = 2 * area[t] < Tolerance * longest ? 1 : 0;
        normal.push (area[t] > 0 ? nrm.map ((v) => v / (2 * area[t])) : [0, 0, 0]);
        for (let e = 0; e < 3; ++e) {
            const u = tris[t][e], v = tris[t][(e + 1) % 3];
            const k = u < v ? `${u},${v}` : `${v},${u}`;
            const list = edges.get (k);
            if (list === undefined)
                edges.set (k, [t]);
            else
                list.push (t);
        }
    }
    const order = [...Array (n).keys ()].filter ((t) => !sliver[t]).sort ((s, t) => area[t] - area[s] || s - t);
    const face = new Int32Array (n).fill (-1);
    let faces = 0;
    for (const seed of order) {
        if (face[seed] >= 0)
            continue;
        const N = normal[seed], origin = p (tris[seed][0]);
        const d = -(N[0] * origin[0] + N[1] * origin[1] + N[2] * origin[2]);
        const cosAngle = Math.cos (FaceAngle);
        const onPlane = (t) => (sliver[t] || normal[t][0] * N[0] + normal[t][1] * N[1] + normal[t][2] * N[2] >= cosAngle) &&
            tris[t].every ((i) => {
            const q = p (i);
            return Math.abs (N[0] * q[0] + N[1] * q[1] + N[2] * q[2] + d) <= Tolerance;
        });
        face[seed] = faces;
        const stack = [seed];
        while (stack.length > 0) {
            const t = stack.pop ();
            for (let e = 0; e < 3; ++e) {
                const u = tris[t][e], v = tris[t][(e + 1) % 3];
                for (const o of edges.get (u < v ? `${u},${v}` : `${v},${u}`))
                    if (face[o] < 0 && onPlane (o)) {
                        face[o] = faces;
                        stack.push (o);
                    }
            }
        }
        ++faces;
    }
    return faces;
}

const [mode, file] = process.argv.slice (2);
if (mode !== "time" && mode !== "faces")
    usage ("expected the mode time or faces");
if (file === undefined)
    usage ("expected an IFC file");
let data;
try {
    data = readFileSync (file);
} catch (e) {
    usage (`${file}: cannot read: ${e.message}`);
}

const api = new IfcAPI ();
await api.Init (undefined, true);
const model = api.OpenModel (new Uint8Array (data.buffer, data.byteOffset, data.byteLength),
                             { COORDINATE_TO_ORIGIN: false });
if (model < 0)
    usage (`${file}: web-ifc could not open it`);
let products = 0, triangles = 0, total = 0;
const perProduct = new Map ();
api.StreamAllMeshes (model, (mesh) => {
    ++products;
    let faces = 0;
    const placed = mesh.geometries;
    for (let g = 0; g < placed.size (); ++g) {
        const pg = placed.get (g);
        const geometry = api.GetGeometry (model, pg.geometryExpressID);
        const vertices = api.GetVertexArray (geometry.GetVertexData (), geometry.GetVertexDataSize ());
        const indices = api.GetIndexArray (geometry.GetIndexData (), geometry.GetIndexDataSize ());
        triangles += indices.length / 3;
        if (mode === "faces")
            faces += PlanarFaces (PlacedPositions (vertices, pg.flatTransformation), indices);
        geometry.delete ();
    }
    if (mode === "faces") {
        perProduct.set (mesh.expressID, (perProduct.get (mesh.expressID) ?? 0) + faces);
        total += faces;
    }
}, true);
api.CloseModel (model);
if (mode === "faces")
    for (const id of [...perProduct.keys ()].sort ((a, b) => a - b))
        process.stdout.write (`${id} ${perProduct.get (id)}\n`);
process.stdout.write (`products ${products} triangles ${triangles}` + (mode === "faces" ? ` faces ${total}` : "") + "\n");
