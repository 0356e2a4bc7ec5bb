// The page's documents in IndexedDB, through the page's own script: a save is told only once
// IndexedDB has committed it, a failed or stalled one is told as failed, a change is made under
// the origin's lock from what IndexedDB holds then, and the other tabs read it in.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { Origin, openTab, stored, seed } = require("./page_harness.js");

const LIMIT = 2000;
const FAV = "favourites.json";

// Takes the lock for `names` in a tab and waits for the answer to id.
async function acquire(origin, tab, hold, id, names) {
  tab.docs().acquire(hold, id, names, LIMIT);
  await origin.loop.drain();
  return tab.answer(id);
}
async function commit(origin, tab, hold, id, names) {
  tab.docs().commit(hold, id, names, LIMIT);
  await origin.loop.drain();
  return tab.answer(id);
}

test("a save is told as kept only once IndexedDB has committed it", async () => {
  const origin = new Origin();
  const tab = openTab(origin);
  await tab.start();
  assert.equal((await acquire(origin, tab, 1, 1, [FAV])).ok, true);
  tab.write(FAV, '{"v":1}');
  tab.docs().commit(1, 2, [FAV], LIMIT);
  assert.equal(tab.idle(), false, "a commit under way leaves the storage busy");
  assert.equal(tab.answer(2), undefined, "told before IndexedDB answered");
  await origin.loop.drain();
  const told = tab.answer(2);
  assert.ok(told, "never told");
  assert.equal(told.ok, true);
  assert.equal(told.committed.get("/documents/" + FAV), '{"v":1}',
               "told as kept while IndexedDB did not hold it yet");
  tab.docs().release(1, [FAV]);
  await origin.loop.drain();
  assert.equal(tab.idle(), true);
  assert.equal(stored(origin, FAV), '{"v":1}');
});

test("a reload finds what was saved, and the saves of a session follow one another", async () => {
  const origin = new Origin();
  const first = openTab(origin);
  await first.start();
  for (const [i, text] of ['{"v":1}', '{"v":2}', '{"v":3}'].entries()) {
    const hold = 10 + i;
    assert.equal((await acquire(origin, first, hold, 2 * hold, [FAV])).ok, true);
    first.write(FAV, text);
    const told = await commit(origin, first, hold, 2 * hold + 1, [FAV]);
    assert.equal(told.ok, true);
    assert.equal(told.committed.get("/documents/" + FAV), text);
    first.docs().release(hold, [FAV]);
    await origin.loop.drain();
  }
  const reloaded = openTab(origin);
  await reloaded.start();
  assert.equal(reloaded.read(FAV), '{"v":3}');
});

// Each way IndexedDB can fail a save, told as a failure and keeping what it held.
const FAILURES = [
  { name: "the disk is full", plant: (origin) => origin.db.failPuts.add("/documents/" + FAV) },
  { name: "the browser keeps no documents", tab: { idb: false } },
  { name: "the database will not open again", plant: (origin) => {
      origin.db.closed = true;
      origin.db.transaction = () => { throw new Error("InvalidStateError"); };
    } },
];
for (const f of FAILURES) {
  test("a save that IndexedDB does not keep is told as failed: " + f.name, async () => {
    const origin = new Origin();
    seed(origin, FAV, '{"old":true}');
    const tab = openTab(origin, f.tab);
    await tab.start();
    await acquire(origin, tab, 1, 1, [FAV]);
    if (f.plant) f.plant(origin);
    tab.FS.chmod("/documents", 0o777);
    tab.write(FAV, '{"new":true}');
    const told = await commit(origin, tab, 1, 2, [FAV]);
    assert.ok(told, "never told");
    assert.equal(told.ok, false);
    assert.equal(stored(origin, FAV), '{"old":true}');
    tab.docs().release(1, []);
    await origin.loop.drain();
    assert.equal(tab.idle(), true, "a failed save leaves the storage busy for ever");
  });
}

test("a save IndexedDB never answers is told as failed at the limit, and only once", async () => {
  const origin = new Origin();
  const tab = openTab(origin);
  await tab.start();
  await acquire(origin, tab, 1, 1, [FAV]);
  origin.db.stall = true;
  tab.write(FAV, '{"v":1}');
  assert.equal(await commit(origin, tab, 1, 2, [FAV]), undefined);
  await origin.loop.advance(LIMIT - 1);
  assert.equal(tab.answer(2), undefined, "told before the limit");
  await origin.loop.advance(1);
  assert.equal(tab.answer(2).ok, false);
  await origin.loop.advance(10 * LIMIT);
  assert.equal(tab.answers.filter((a) => a.id === 2).length, 1);
  assert.equal(stored(origin, FAV), null);
});

test("a save writes over nothing another tab kept, and keeps a file the folder gained", async () => {
  const origin = new Origin();
  const a = openTab(origin);
  const b = openTab(origin);
  await a.start();
  await b.start();
  // Tab b keeps a document tab a never read in.
  await acquire(origin, b, 1, 1, ["other.json"]);
  b.write("other.json", "from b");
  assert.equal((await commit(origin, b, 1, 2, ["other.json"])).ok, true);
  b.docs().release(1, ["other.json"]);
  await origin.loop.drain();
  // Tab a saves its favourites, and beside them a file IndexedDB lacks.
  await acquire(origin, a, 2, 3, [FAV]);
  a.write(FAV, "from a");
  a.write("kept-aside.json", "aside");
  assert.equal((await commit(origin, a, 2, 4, [FAV])).ok, true);
  assert.equal(stored(origin, "other.json"), "from b");
  assert.equal(stored(origin, FAV), "from a");
  assert.equal(stored(origin, "kept-aside.json"), "aside");
});

test("a change waits for the other tab's lock, and starts from what that tab kept", async () => {
  const origin = new Origin();
  const a = openTab(origin);
  const b = openTab(origin);
  await a.start();
  await b.start();
  assert.equal((await acquire(origin, a, 1, 1, [FAV])).ok, true);
  // b asks while a holds the lock: no answer until a lets go.
  assert.equal(await acquire(origin, b, 7, 1, [FAV]), undefined);
  a.write(FAV, '{"by":"a"}');
  assert.equal((await commit(origin, a, 1, 2, [FAV])).ok, true);
  assert.equal(b.answer(1), undefined, "the lock was given while another tab held it");
  a.docs().release(1, [FAV]);
  await origin.loop.drain();
  assert.equal(b.answer(1).ok, true);
  assert.equal(b.read(FAV), '{"by":"a"}', "the change starts from an old copy");
  // b hears of a's change too, read in under the lock once b lets go of it.
  assert.deepEqual(b.changed, []);
  b.docs().release(7, []);
  await origin.loop.drain();
  assert.deepEqual(b.changed, [FAV]);
  assert.deepEqual(a.changed, []);
});

test("a tab that never gives the lock back loses it, so the others go on", async () => {
  const origin = new Origin();
  const a = openTab(origin);
  const b = openTab(origin);
  await a.start();
  await b.start();
  await acquire(origin, a, 1, 1, [FAV]);
  await acquire(origin, b, 2, 1, [FAV]);
  await origin.loop.advance(LIMIT);
  assert.equal(b.answer(1).ok, false, "a change waited past its limit");
  // a's hold runs out at three limits; b's, given then, three limits later.
  await origin.loop.advance(2 * LIMIT);
  assert.equal(a.idle(), true);
  assert.equal(origin.locks.held("pollora-documents"), true);
  await origin.loop.advance(3 * LIMIT);
  assert.equal(origin.locks.held("pollora-documents"), false);
  assert.equal(b.idle(), true);
  assert.equal(a.idle(), true);
});

test("a release before the lock came lets it go at once", async () => {
  const origin = new Origin();
  const tab = openTab(origin);
  await tab.start();
  tab.docs().acquire(1, 1, [FAV], LIMIT);
  tab.docs().release(1, []);
  await origin.loop.drain();
  assert.equal(origin.locks.held("pollora-documents"), false);
  assert.equal(tab.idle(), true);
});

test("without the Web Locks API a save is still made and kept", async () => {
  const origin = new Origin();
  const tab = openTab(origin, { locks: false });
  await tab.start();
  assert.equal((await acquire(origin, tab, 1, 1, [FAV])).ok, true);
  tab.write(FAV, "kept");
  assert.equal((await commit(origin, tab, 1, 2, [FAV])).ok, true);
  assert.equal(stored(origin, FAV), "kept");
});

test("a browser that keeps no documents gives the seeds, read-only", async () => {
  const origin = new Origin();
  const tab = openTab(origin, { idb: false, resources: { "toto.json": "[1]", "notes.txt": "x" } });
  await tab.start();
  assert.equal(tab.read("toto.json"), "[1]");
  assert.equal(tab.read("notes.txt"), null);
  assert.throws(() => tab.write(FAV, "{}"), /EACCES/);
  assert.ok(tab.warnings.some((w) => /keeps no documents/.test(w)));
});
