// Reads an IFC file with web-ifc and judges it; prints one finding per line and exits 1 when there
// are any. Usage: node check-ifc.js <file.ifc> [<expected.json>]
// expected.json: {"elements": [{"x": .., "y": .., "top": .., "bottom": .., "body": true}, ...]}
// in the order the boreholes and strata (or proxies) appear in the file.
'use strict';
const fs = require('fs');
const W = require('web-ifc');

const findings = [];
const fail = (text) => findings.push(text);
const tolerance = 1e-3;
// Circles are meshed as polygons, so their bounding box is centred only to within a few hundredths.
const axisTolerance = 0.05;

function schemaNamespace(name) {
  if (name === 'IFC4X3_ADD2' || name === 'IFC4X3') return W.IFC4X3;
  if (name === 'IFC4') return W.IFC4;
  if (name === 'IFC2X3') return W.IFC2X3;
  return null;
}

function checkText(text) {
  const lines = text.split('\r\n');
  if (lines[lines.length - 1] !== '') fail('the file does not end with CR LF');
  if (text.replace(/\r\n/g, '').includes('\n') || text.replace(/\r\n/g, '').includes('\r'))
    fail('a line ends without CR LF');
  let expected = 1;
  for (const line of lines) {
    if (!line.startsWith('#')) continue;
    if (!/^[\x20-\x7e]*$/.test(line)) fail(`not printable ASCII: ${line}`);
    const m = /^#(\d+)= ([A-Z0-9]+)\((.*)\);$/.exec(line);
    if (!m) {
      fail(`not one whole entity: ${line}`);
      continue;
    }
    const number = Number(m[1]);
    if (number !== expected) fail(`#${number} where #${expected} was due`);
    expected = number + 1;
    const bare = m[3].replace(/'(?:[^']|'')*'/g, 'S');
    if (bare.includes("'")) fail(`unbalanced string: ${line}`);
    for (const ref of bare.matchAll(/#(\d+)/g))
      if (Number(ref[1]) >= number) fail(`#${number} refers to #${ref[1]}, not an earlier line`);
    if (/IFCLABEL\(\$\)/.test(bare)) fail(`$ inside IFCLABEL: ${line}`);
  }
}

function vertexRange(api, model, mesh) {
  const range = {minX: Infinity, maxX: -Infinity, minY: Infinity, maxY: -Infinity, minZ: Infinity, maxZ: -Infinity};
  const geometries = mesh.geometries;
  for (let i = 0; i < geometries.size(); ++i) {
    const placed = geometries.get(i);
    const geometry = api.GetGeometry(model, placed.geometryExpressID);
    const vertices = api.GetVertexArray(geometry.GetVertexData(), geometry.GetVertexDataSize());
    const t = placed.flatTransformation;
    for (let v = 0; v + 5 < vertices.length; v += 6) {
      const [x, y, z] = [vertices[v], vertices[v + 1], vertices[v + 2]];
      const wx = t[0] * x + t[4] * y + t[8] * z + t[12];
      const wy = t[1] * x + t[5] * y + t[9] * z + t[13];
      const wz = t[2] * x + t[6] * y + t[10] * z + t[14];
      // Meshes are Y-up: IFC (x, y, z) appears as (x, z, -y).
      const [ix, iy, iz] = [wx, -wz, wy];
      range.minX = Math.min(range.minX, ix); range.maxX = Math.max(range.maxX, ix);
      range.minY = Math.min(range.minY, iy); range.maxY = Math.max(range.maxY, iy);
      range.minZ = Math.min(range.minZ, iz); range.maxZ = Math.max(range.maxZ, iz);
    }
    geometry.delete();
  }
  return range;
}

async function main() {
  const [file, expectedFile] = process.argv.slice(2);
  const text = fs.readFileSync(file, 'latin1');
  checkText(text);

  const api = new W.IfcAPI();
  await api.Init();
  api.SetLogLevel(W.LogLevel.LOG_LEVEL_OFF);
  const model = api.OpenModel(new Uint8Array(fs.readFileSync(file)), {COORDINATE_TO_ORIGIN: false});
  const schemaName = api.GetModelSchema(model);
  const schema = schemaNamespace(schemaName);
  if (!schema) fail(`unknown schema ${schemaName}`);
  const classes = new Map();
  for (const key of Object.keys(schema || {})) classes.set(key.toUpperCase(), schema[key]);

  const ids = api.GetAllLines(model);
  const globalIds = new Set();
  const elements = [];
  for (let i = 0; i < ids.size(); ++i) {
    const id = ids.get(i);
    const raw = api.GetRawLineData(model, id);
    const name = api.GetNameFromTypeCode(raw.type).toUpperCase();
    const cls = classes.get(name);
    if (!cls) {
      fail(`#${id}: ${name} is no entity of ${schemaName}`);
      continue;
    }
    if (raw.arguments.length !== cls.length)
      fail(`#${id}: ${name} has ${raw.arguments.length} arguments, ${schemaName} has ${cls.length}`);
    let line;
    try {
      line = api.GetLine(model, id, true);
    } catch (e) {
      fail(`#${id}: ${name} does not parse: ${e}`);
      continue;
    }
    if (line.GlobalId) {
      const gid = line.GlobalId.value;
      if (!/^[0-3][0-9A-Za-z_$]{21}$/.test(gid)) fail(`#${id}: GlobalId ${gid} is not IFC's compressed form`);
      if (globalIds.has(gid)) fail(`#${id}: GlobalId ${gid} repeats`);
      globalIds.add(gid);
    }
    if (name === 'IFCPROPERTYSET') {
      const names = new Set();
      for (const property of line.HasProperties || []) {
        const n = property.Name && property.Name.value;
        if (names.has(n)) fail(`#${id}: property name ${n} repeats in its set`);
        names.add(n);
      }
    }
    if (name === 'IFCEXTRUDEDAREASOLID' && !(line.Depth && line.Depth.value > 0))
      fail(`#${id}: extrusion depth ${line.Depth && line.Depth.value} is not above 0`);
    if (name === 'IFCBOREHOLE' || name === 'IFCGEOTECHNICALSTRATUM' || name === 'IFCBUILDINGELEMENTPROXY')
      elements.push(id);
  }

  if (expectedFile) {
    const expected = JSON.parse(fs.readFileSync(expectedFile, 'utf8')).elements;
    if (expected.length !== elements.length)
      fail(`${elements.length} elements where ${expected.length} were expected`);
    const meshes = new Map();
    api.StreamAllMeshes(model, (mesh) => meshes.set(mesh.expressID, vertexRange(api, model, mesh)));
    elements.forEach((id, index) => {
      const want = expected[index];
      if (!want) return;
      const got = meshes.get(id);
      if (want.body === false) {
        if (got) fail(`#${id}: a body where none was expected`);
        return;
      }
      if (!got || !isFinite(got.minX)) {
        fail(`#${id}: no mesh`);
        return;
      }
      const centreX = (got.minX + got.maxX) / 2, centreY = (got.minY + got.maxY) / 2;
      if (Math.abs(centreX - want.x) > axisTolerance || Math.abs(centreY - want.y) > axisTolerance)
        fail(`#${id}: mesh around (${centreX}, ${centreY}), hole at (${want.x}, ${want.y})`);
      if (Math.abs(got.maxZ - want.top) > tolerance || Math.abs(got.minZ - want.bottom) > tolerance)
        fail(`#${id}: mesh from ${got.minZ} to ${got.maxZ}, expected ${want.bottom} to ${want.top}`);
    });
  }
  api.CloseModel(model);
  for (const f of findings) console.log(f);
  process.exit(findings.length ? 1 : 0);
}

main().catch((e) => {
  console.log(`checker failed: ${e && e.stack ? e.stack : e}`);
  process.exit(2);
});
