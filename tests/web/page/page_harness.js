// The page's own script (backends/web/pollora_pre.js) run in Node, in one vm context per tab,
// with what the browser and emscripten would give it made small and in memory: an origin's
// IndexedDB with real transaction order (requests answered in later tasks, a commit only once
// none is left, an abort that keeps nothing), its Web Locks, its broadcast channel, and the
// tab's file system, IDBFS and app. Every task runs from one queue that a test drains, and time
// moves only when a test advances the clock, so nothing depends on how fast the machine is.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const PRE_JS = path.resolve(__dirname, "../../../backends/web/pollora_pre.js");
const STORE = "FILE_DATA";

// Tasks and timers shared by every tab of an origin.
class Loop {
  constructor() {
    this.tasks = [];
    this.timers = [];
    this.now = 0;
    this.nextTimer = 1;
  }
  post(fn) {
    this.tasks.push(fn);
  }
  setTimeout(fn, ms) {
    const id = this.nextTimer++;
    this.timers.push({ id, at: this.now + Math.max(0, Number(ms) || 0), fn });
    return id;
  }
  clearTimeout(id) {
    this.timers = this.timers.filter((t) => t.id !== id);
  }
  // Runs tasks and promise jobs until none is left; timers wait for advance().
  async drain() {
    for (let round = 0; round < 100000; round++) {
      await new Promise((resolve) => setImmediate(resolve));
      if (!this.tasks.length) {
        await new Promise((resolve) => setImmediate(resolve));
        if (!this.tasks.length) return;
      }
      const fn = this.tasks.shift();
      fn();
    }
    throw new Error("the page's tasks never settle");
  }
  // Moves the clock by ms, firing each timer due on the way, in order, draining after each.
  async advance(ms) {
    const end = this.now + ms;
    await this.drain();
    for (;;) {
      const due = this.timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at || a.id - b.id);
      if (!due.length) break;
      const t = due[0];
      this.timers = this.timers.filter((x) => x !== t);
      this.now = t.at;
      t.fn();
      await this.drain();
    }
    this.now = end;
  }
}

// One origin's IndexedDB: one database of one store, what is committed kept apart from what
// a transaction is writing.
class Database {
  constructor(loop) {
    this.loop = loop;
    this.committed = new Map();
    this.failPuts = new Set();  // keys whose put fails (the disk is full)
    this.stall = false;         // transactions that never finish (a browser that hangs)
    this.closed = false;        // the data cleared under the page
    this.commits = 0;
  }
  transaction(stores, mode) {
    if (this.closed) throw new Error("InvalidStateError: the database connection is closing");
    if (!Array.isArray(stores) || stores.length !== 1 || stores[0] !== STORE)
      throw new Error("NotFoundError: no such store " + stores);
    return new Transaction(this, mode);
  }
}

class Transaction {
  constructor(db, mode) {
    this.db = db;
    this.mode = mode;
    this.writes = new Map();
    this.pending = 0;
    this.state = "active";  // active, committed, aborted
    this.error = null;
    this.oncomplete = null;
    this.onabort = null;
    this.onerror = null;
    // A transaction given no request finishes on its own.
    db.loop.post(() => this.maybeFinish());
  }
  objectStore(name) {
    if (name !== STORE) throw new Error("NotFoundError: " + name);
    const tx = this;
    const request = (work) => {
      if (tx.state !== "active") throw new Error("TransactionInactiveError");
      const req = { result: undefined, error: null, onsuccess: null, onerror: null };
      tx.pending++;
      tx.db.loop.post(() => {
        tx.pending--;
        if (tx.state !== "active") return;
        try {
          req.result = work();
        } catch (e) {
          req.error = e;
          if (req.onerror) req.onerror({ target: req });
          tx.fail(e);
          return;
        }
        if (req.onsuccess) req.onsuccess({ target: req });
        tx.maybeFinish();
      });
      return req;
    };
    const view = (key) => (tx.writes.has(key) ? tx.writes.get(key) : tx.db.committed.get(key));
    return {
      get: (key) => request(() => view(key)),
      getAllKeys: () =>
        request(() => [...new Set([...tx.db.committed.keys(), ...tx.writes.keys()])].sort()),
      put: (value, key) => {
        if (tx.mode !== "readwrite") throw new Error("ReadOnlyError");
        return request(() => {
          if (tx.db.failPuts.has(key)) throw new Error("QuotaExceededError");
          tx.writes.set(key, structuredClone(value));
          return key;
        });
      },
    };
  }
  abort() {
    if (this.state !== "active") throw new Error("InvalidStateError: the transaction has finished");
    this.fail(new Error("AbortError"), true);
  }
  fail(error, asked) {
    if (this.state !== "active") return;
    this.state = "aborted";
    this.error = asked ? null : error;
    this.writes.clear();
    this.db.loop.post(() => {
      if (this.onabort) this.onabort({ target: this });
    });
  }
  maybeFinish() {
    if (this.state !== "active" || this.pending > 0) return;
    this.db.loop.post(() => {
      if (this.state !== "active" || this.pending > 0 || this.db.stall) return;
      this.state = "committed";
      for (const [k, v] of this.writes) this.db.committed.set(k, v);
      if (this.writes.size) this.db.commits++;
      if (this.oncomplete) this.oncomplete({ target: this });
    });
  }
}

// The origin's Web Locks: one exclusive lock by name, granted in the order asked.
class Locks {
  constructor(loop) {
    this.loop = loop;
    this.queues = new Map();
    this.refuse = false;
  }
  request(name, callback) {
    if (this.refuse) return Promise.reject(new Error("SecurityError: no locks here"));
    return new Promise((resolve, reject) => {
      const q = this.queues.get(name) || [];
      this.queues.set(name, q);
      q.push({ callback, resolve, reject });
      if (q.length === 1) this.grant(name);
    });
  }
  grant(name) {
    const q = this.queues.get(name);
    if (!q || !q.length) return;
    const w = q[0];
    this.loop.post(() => {
      Promise.resolve()
        .then(() => w.callback({ name }))
        .then(w.resolve, w.reject)
        .finally(() => {
          q.shift();
          this.grant(name);
        });
    });
  }
  held(name) {
    return (this.queues.get(name) || []).length > 0;
  }
}

class Origin {
  constructor() {
    this.loop = new Loop();
    this.db = new Database(this.loop);
    this.locks = new Locks(this.loop);
    this.channels = [];
  }
  // A BroadcastChannel class for one tab: a message reaches every other tab's channel.
  channelClass() {
    const origin = this;
    return class BroadcastChannel {
      constructor(name) {
        this.name = name;
        this.onmessage = null;
        origin.channels.push(this);
      }
      postMessage(data) {
        const copy = structuredClone(data);
        for (const c of origin.channels)
          if (c !== this && c.name === this.name)
            origin.loop.post(() => c.onmessage && c.onmessage({ data: copy }));
      }
      close() {
        origin.channels = origin.channels.filter((c) => c !== this);
      }
    };
  }
}

// An object that answers any other name with something that can be called, read or set and
// does nothing (never a promise, so nothing waits on it).
function inert() {
  const f = function () {
    return proxy;
  };
  const proxy = new Proxy(f, {
    get: (t, k) => (k === "then" ? undefined : k === Symbol.toPrimitive ? () => "" : proxy),
    set: () => true,
  });
  return proxy;
}
function lenient(object) {
  return new Proxy(object, {
    get: (t, k) => (k in t || typeof k === "symbol" || k === "then" ? t[k] : inert()),
  });
}

// The tab's file system: files and folders in memory, as much of emscripten's FS as the page uses.
function makeFs() {
  const nodes = new Map([["/", { dir: true, mode: 0o40777 }]]);
  const parent = (p) => p.replace(/\/[^/]*$/, "") || "/";
  const err = (code) => Object.assign(new Error(code), { code });
  const FS = {
    nodes,
    mkdir(p) {
      if (nodes.has(p)) throw err("EEXIST");
      nodes.set(p, { dir: true, mode: 0o40777 });
    },
    mount() {},
    writeFile(p, data) {
      const dir = nodes.get(parent(p));
      if (!dir || !dir.dir) throw err("ENOENT");
      if (!(dir.mode & 0o200)) throw err("EACCES");
      const bytes = typeof data === "string" ? new TextEncoder().encode(data) : new Uint8Array(data);
      nodes.set(p, { dir: false, mode: 0o100666, contents: bytes, timestamp: Date.now() });
    },
    readFile(p, opts) {
      const n = nodes.get(p);
      if (!n || n.dir) throw err("ENOENT");
      return opts && opts.encoding === "utf8" ? new TextDecoder().decode(n.contents) : n.contents.slice();
    },
    readdir(p) {
      const n = nodes.get(p);
      if (!n || !n.dir) throw err("ENOTDIR");
      const prefix = p === "/" ? "/" : p + "/";
      const names = [...nodes.keys()]
        .filter((k) => k !== p && k.startsWith(prefix) && !k.slice(prefix.length).includes("/"))
        .map((k) => k.slice(prefix.length));
      return [".", ".."].concat(names.sort());
    },
    analyzePath(p) {
      return { exists: nodes.has(p) };
    },
    stat(p) {
      const n = nodes.get(p);
      if (!n) throw err("ENOENT");
      return { mode: n.mode, timestamp: n.timestamp };
    },
    isFile(mode) {
      return (mode & 0o170000) === 0o100000;
    },
    chmod(p, mode) {
      const n = nodes.get(p);
      if (!n) throw err("ENOENT");
      n.mode = (n.mode & 0o170000) | mode;
    },
  };
  return FS;
}

// One tab of the origin with the page's script loaded and started, its documents read from
// IndexedDB. `resources` are the seeds the app ships; `idb: false` is a browser without it.
function openTab(origin, opts = {}) {
  const loop = origin.loop;
  const FS = makeFs();
  const answers = [];   // {id, ok, committed: a copy of IndexedDB when the app was told}
  const changed = [];   // names the app was told another tab changed
  const warnings = [];
  const strings = new Map();
  let nextString = 1;
  const preMain = [];
  const dependencies = new Set();

  const IDBFS = {
    DB_STORE_NAME: STORE,
    dbs: {},
    getDB(mount, callback) {
      if (IDBFS.dbs[mount]) return callback(null, IDBFS.dbs[mount]);
      loop.post(() => {
        origin.db.closed = false;
        IDBFS.dbs[mount] = origin.db;
        callback(null, origin.db);
      });
    },
    loadLocalEntry(p, callback) {
      let n;
      try {
        n = FS.nodes.get(p);
        if (!n) throw new Error("ENOENT");
      } catch (e) {
        return callback(e);
      }
      callback(null, { timestamp: n.timestamp, mode: n.mode, contents: n.contents });
    },
    storeLocalEntry(p, entry, callback) {
      try {
        FS.nodes.set(p, { dir: false, mode: entry.mode, contents: new Uint8Array(entry.contents),
                          timestamp: entry.timestamp });
      } catch (e) {
        return callback(e);
      }
      callback(null);
    },
  };
  // Reading the documents in at start: what IndexedDB holds, into the folder.
  FS.syncfs = (populate, callback) => {
    loop.post(() => {
      if (populate)
        for (const [k, v] of origin.db.committed)
          FS.nodes.set(k, { dir: false, mode: v.mode, contents: new Uint8Array(v.contents),
                            timestamp: v.timestamp });
      callback(null);
    });
  };

  const Module = {
    polloraStorage: 0x1000,
    _pollora_storage_answered(storage, id, ok) {
      if (storage !== 0x1000) throw new Error("answered for the wrong storage");
      const snapshot = new Map();
      for (const [k, v] of origin.db.committed) snapshot.set(k, new TextDecoder().decode(v.contents));
      answers.push({ id, ok: ok === 1, committed: snapshot });
    },
    _pollora_storage_changed(storage, p) {
      if (storage !== 0x1000) throw new Error("told of a change for the wrong storage");
      changed.push(strings.get(p));
    },
  };
  // The page's parts that draw (dialogs, notes, the back button) find whatever they reach for
  // and it does nothing: these tests are about the documents.
  const listeners = () => lenient({ addEventListener() {}, removeEventListener() {} });
  const element = () => lenient({ style: {}, setAttribute() {}, appendChild() {}, append() {},
                                  addEventListener() {}, remove() {}, querySelector: () => null });
  const document = lenient({
    addEventListener() {}, removeEventListener() {}, createElement: element,
    getElementById: () => null, querySelectorAll: () => [], body: element() });
  const window = listeners();
  const context = {
    Module, FS, IDBFS, window, document,
    indexedDB: opts.idb === false ? undefined : {},
    navigator: lenient({ locks: opts.locks === false ? undefined : origin.locks, userAgent: "Node",
                         share: undefined, clipboard: undefined }),
    BroadcastChannel: origin.channelClass(),
    location: { search: opts.search || "", href: "https://pollora.test/", origin: "https://pollora.test",
                reload() {} },
    history: { state: null, replaceState(s) { this.state = s; }, pushState(s) { this.state = s; },
               go() {} },
    URL, URLSearchParams, TextEncoder, TextDecoder, Promise, Error, Math, Date, JSON, Array,
    Uint8Array, Uint32Array, String, Object,
    console: { log() {}, warn: (m) => warnings.push(String(m)), error: (m) => warnings.push(String(m)) },
    performance: { now: () => loop.now },
    setTimeout: (fn, ms) => loop.setTimeout(fn, ms),
    clearTimeout: (id) => loop.clearTimeout(id),
    fetch: () => Promise.reject(new Error("no network here")),
    addOnPreMain: (fn) => preMain.push(fn),
    addRunDependency: (name) => dependencies.add(name),
    removeRunDependency: (name) => dependencies.delete(name),
    stringToNewUTF8: (s) => {
      const p = nextString++;
      strings.set(p, s);
      return p;
    },
    _free: (p) => strings.delete(p),
    _malloc: () => 0,
  };
  vm.createContext(context);
  vm.runInContext(fs.readFileSync(PRE_JS, "utf8"), context, { filename: PRE_JS });

  FS.mkdir("/resources");
  for (const [name, text] of Object.entries(opts.resources || {})) FS.writeFile("/resources/" + name, text);

  const tab = {
    FS, Module, answers, changed, warnings, dependencies, context,
    // Runs the page's steps before main (the documents read in) and then main's.
    async start() {
      for (const fn of Module.preRun) fn();
      await loop.drain();
      if (dependencies.size) throw new Error("still waiting for " + [...dependencies]);
      for (const fn of preMain) fn();
    },
    docs: () => Module.polloraDocuments,
    write(name, text) {
      FS.writeFile("/documents/" + name, text);
    },
    read(name) {
      return FS.analyzePath("/documents/" + name).exists ? FS.readFile("/documents/" + name, { encoding: "utf8" }) : null;
    },
    answer(id) {
      const found = answers.filter((a) => a.id === id);
      if (found.length > 1) throw new Error("answer " + id + " was given " + found.length + " times");
      return found[0];
    },
    idle: () => Module.polloraStorageIdle(),
  };
  return tab;
}

// What IndexedDB holds of a document, as text (null when it holds none).
function stored(origin, name) {
  const v = origin.db.committed.get("/documents/" + name);
  return v ? new TextDecoder().decode(v.contents) : null;
}

// Puts a document into the origin's IndexedDB directly, as another browser session left it.
function seed(origin, name, text) {
  origin.db.committed.set("/documents/" + name,
                          { timestamp: 1, mode: 0o100666, contents: new TextEncoder().encode(text) });
}

module.exports = { Origin, openTab, stored, seed };
