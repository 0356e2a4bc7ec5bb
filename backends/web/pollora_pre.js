// The page's side of the platform services, run before the app starts: the documents folder in
// IndexedDB, the driver's script, dialogs, sharing, shakes and the back button.
var Module = typeof Module !== "undefined" ? Module : {};

(function () {
  var params = new URLSearchParams(location.search);
  // Options the address may give, as the native binary takes them on its command line. None
  // of them says where the lists come from: a link never points the downloads elsewhere.
  var OPTIONS = ["device", "locale", "platform", "seed", "share"];
  var documentsDir = "/documents";
  var storage = { idb: true, refused: "" };
  // When the page's steps came, in ms after it began to load.
  var timing = (window.polloraTiming = window.polloraTiming || {});
  timing.scriptMs = performance.now();

  Module.polloraArguments = function () {
    var args = [];
    OPTIONS.forEach(function (name) {
      if (params.has(name)) args.push("--" + name, params.get(name));
    });
    if (params.has("script")) args.push("--script", params.get("script"));
    return args;
  };

  // A document the browser will not keep is a save that failed: the folder becomes read-only
  // and holds the seeds, so the app runs on them and every later save reports its failure.
  function refuseStorage(why) {
    if (storage.refused) return;
    storage.refused = String(why);
    console.warn("pollora: the browser keeps no documents (" + storage.refused + ")");
    if (storage.started) keepSeedsOnly();
  }
  // Runs once the resources are there (they load after the documents).
  function keepSeedsOnly() {
    if (!storage.refused) return;
    try {
      FS.readdir("/resources").forEach(function (name) {
        if (!/\.json$/.test(name)) return;
        var path = documentsDir + "/" + name;
        if (!FS.analyzePath(path).exists) FS.writeFile(path, FS.readFile("/resources/" + name));
      });
      FS.chmod(documentsDir, 365 /* 0555 */);
    } catch (e) {
      console.warn("pollora: " + e);
    }
  }

  // The documents: IndexedDB keeps them, the folder in memory is this tab's copy. The app hands
  // each write over, and is told once IndexedDB has committed it or failed to. A change (a save
  // or a deletion of a favourite) is made under a lock that every tab of the origin shares, from
  // the document as IndexedDB holds it then, and the other tabs hear of it.
  var LOCK = "pollora-documents";
  var channel = typeof BroadcastChannel !== "undefined" ? new BroadcastChannel(LOCK) : null;
  var holds = {};
  var busy = 0;  // answers and refreshes still to come

  function answer(id, ok) {
    if (Module.polloraStorage) Module._pollora_storage_answered(Module.polloraStorage, id, ok ? 1 : 0);
  }
  function pathOf(name) {
    return documentsDir + "/" + name;
  }
  // A transaction on the documents' store. A database closed under the page (its data cleared)
  // is opened again, once.
  function transaction(mode, then, again) {
    if (storage.refused || !storage.idb) return then(storage.refused || "no IndexedDB");
    IDBFS.getDB(documentsDir, function (err, db) {
      if (err) return then(err);
      try {
        return then(null, db.transaction([IDBFS.DB_STORE_NAME], mode));
      } catch (e) {
        delete IDBFS.dbs[documentsDir];
        if (again) return then(e);
      }
      transaction(mode, then, true);
    });
  }
  // Without the Web Locks API (a page that is no secure context) a change is made from what
  // IndexedDB holds all the same, with no lock.
  function withLock(task) {
    if (!navigator.locks) return task(function () {});
    var granted = false;
    navigator.locks.request(LOCK, function () {
      granted = true;
      return new Promise(function (resolve) { task(resolve); });
    }).catch(function (e) {
      console.warn("pollora: the documents' lock failed (" + e + ")");
      if (!granted) task(function () {});
    });
  }
  // Brings the named documents into the folder as IndexedDB holds them now. One that IndexedDB
  // does not hold stays as the folder has it (a seed, or a write not yet committed).
  function refresh(names, then) {
    transaction("readonly", function (err, tx) {
      if (err) return then(false, err);
      var ok = true;
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      names.forEach(function (name) {
        var req = store.get(pathOf(name));
        req.onsuccess = function () {
          if (!req.result) return;
          IDBFS.storeLocalEntry(pathOf(name), req.result, function (e) {
            if (e) ok = false;
          });
        };
      });
      tx.oncomplete = function () { then(ok, ok ? "" : "a document could not be read"); };
      tx.onabort = function () { then(false, tx.error); };
    });
  }
  function letGoIfDone(hold) {
    var h = holds[hold];
    if (!h || !h.released || h.commits > 0 || !h.letGo) return;
    delete holds[hold];
    clearTimeout(h.guard);
    if (channel && h.changed.length) channel.postMessage({ changed: h.changed });
    h.letGo();
    busy--;
  }
  Module.polloraDocuments = {
    acquire: function (hold, id, names, limitMs) {
      busy++;
      var h = (holds[hold] = { released: false, changed: [], commits: 0, letGo: null });
      var answered = false;
      var tell = function (ok, why) {
        if (answered) return;
        answered = true;
        if (!ok) console.warn("pollora: the documents cannot be changed now (" + why + ")");
        answer(id, ok);
      };
      var wait = setTimeout(function () { tell(false, "no lock in " + limitMs + " ms"); }, limitMs);
      withLock(function (letGo) {
        h.letGo = letGo;
        // Should the app never give the lock back, the other tabs still get it.
        h.guard = setTimeout(function () {
          h.released = true;
          h.commits = 0;
          letGoIfDone(hold);
        }, 3 * limitMs);
        if (h.released) return letGoIfDone(hold);
        refresh(names, function (ok, why) {
          clearTimeout(wait);
          tell(ok, why);
        });
      });
    },
    commit: function (hold, id, names, limitMs) {
      busy++;
      var h = holds[hold];
      if (h) h.commits++;
      var finished = false;
      var done = function (ok, why) {
        if (finished) return;
        finished = true;
        if (!ok) console.warn("pollora: a document was not kept (" + why + ")");
        answer(id, ok);
        busy--;
        if (h) {
          h.commits--;
          letGoIfDone(hold);
        }
      };
      transaction("readwrite", function (err, tx) {
        if (err) return done(false, err);
        var limit = setTimeout(function () {
          try {
            tx.abort();
          } catch (e) {
            done(false, "no answer in " + limitMs + " ms");
          }
        }, limitMs);
        tx.oncomplete = function () {
          clearTimeout(limit);
          done(true);
        };
        tx.onabort = function () {
          clearTimeout(limit);
          done(false, tx.error || "aborted");
        };
        var store = tx.objectStore(IDBFS.DB_STORE_NAME);
        var put = function (path) {
          IDBFS.loadLocalEntry(path, function (e, entry) {
            if (e) return tx.abort();
            store.put(entry, path);
          });
        };
        try {
          // The named documents, and what the folder gained that IndexedDB lacks (a file kept
          // beside one it could not read): nothing that another tab wrote is written over.
          var keys = store.getAllKeys();
          keys.onsuccess = function () {
            var known = {};
            keys.result.forEach(function (k) { known[k] = true; });
            names.forEach(function (name) {
              if (FS.analyzePath(pathOf(name)).exists) put(pathOf(name));
            });
            FS.readdir(documentsDir).forEach(function (name) {
              var path = pathOf(name);
              if (name === "." || name === ".." || known[path] || names.indexOf(name) >= 0) return;
              if (FS.isFile(FS.stat(path).mode)) put(path);
            });
          };
        } catch (e) {
          tx.abort();
        }
      });
    },
    release: function (hold, changed) {
      var h = holds[hold];
      if (!h) return;
      h.released = true;
      h.changed = changed;
      letGoIfDone(hold);
    },
  };
  // Another tab kept a change: its documents are read in, under the lock, and the app told.
  if (channel) {
    channel.onmessage = function (e) {
      var names = e.data && e.data.changed;
      if (!Array.isArray(names) || !names.length) return;
      busy++;
      withLock(function (letGo) {
        refresh(names, function (ok) {
          if (ok && Module.polloraStorage) {
            names.forEach(function (name) {
              var p = stringToNewUTF8(String(name));
              Module._pollora_storage_changed(Module.polloraStorage, p);
              _free(p);
            });
          }
          letGo();
          busy--;
        });
      });
    };
  }
  Module.polloraStorageIdle = function () {
    return busy === 0;
  };

  // The documents are read from IndexedDB by the page's shell as soon as it runs, while the
  // wasm still compiles, and put in the folder once it is instantiated (the file system's write
  // asks whether each buffer is in the wasm's memory, which is not there before): every entry of
  // the database, as a sync into the new folder takes them, in one transaction instead of a
  // cursor's steps. Where the shell found none (a first visit), the folder is synced as before.
  var early = null;
  Module.preInit = [].concat(Module.preInit || [], [function () {
    var shell = Module.polloraDocumentsRead;
    if (typeof indexedDB === "undefined" || !shell || documentsDir !== "/documents" ||
        IDBFS.DB_STORE_NAME !== "FILE_DATA")
      return;
    var read = (early = { done: false, entries: null, then: null });
    shell(function (entries) {
      read.done = true;
      read.entries = entries;
      if (read.then) read.then();
    });
  }]);

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // A rename over a file leaves the file it replaces in the file system's lookup table, with
    // its bytes, for as long as the page lives: every list written anew (each is written beside
    // and renamed over) would keep the one before. The replaced node is taken out, as unlink
    // takes a file out; an open descriptor still holds it.
    var rename = FS.rename;
    FS.rename = function (oldPath, newPath) {
      var replaced = null;
      try {
        replaced = FS.lookupPath(newPath).node;
      } catch (e) {
        replaced = null;
      }
      rename(oldPath, newPath);
      if (replaced && !FS.isDir(replaced.mode) && FS.lookupPath(newPath).node !== replaced)
        FS.hashRemoveNode(replaced);
    };
    timing.preRunMs = performance.now();
    addOnPreMain(function () {
      timing.mainMs = performance.now();
      storage.started = true;
      keepSeedsOnly();
    });
    FS.mkdir(documentsDir);
    try {
      if (typeof indexedDB === "undefined") throw new Error("no IndexedDB");
      FS.mount(IDBFS, {}, documentsDir);
    } catch (e) {
      storage.idb = false;
    }
    var loaded = function (err) {
      timing.documentsMs = performance.now();
      if (err || !storage.idb) refuseStorage(err || "no IndexedDB");
    };
    // Parents before their files, as the sync does; what was not read early is synced now. The
    // folder owns the entries' bytes then (IDBFS stores them without a copy): they are not kept
    // here, or a list the app replaces would stay for the whole visit.
    var populate = function () {
      var failed = null, entries = early.entries;
      early.entries = null;
      Object.keys(entries).sort().forEach(function (path) {
        if (!failed) IDBFS.storeLocalEntry(path, entries[path], function (e) { failed = e; });
      });
      return failed;
    };
    if (!storage.idb) {
      loaded();
    } else if (early && early.done && early.entries) {
      loaded(populate());
    } else {
      addRunDependency("pollora-documents");
      var then = function () {
        var done = function (err) {
          loaded(err);
          removeRunDependency("pollora-documents");
        };
        if (early && early.entries) done(populate());
        else FS.syncfs(true, done);
      };
      if (early && !early.done) early.then = then;
      else then();
    }

    // The driver's script: only from the page's own origin.
    var script = params.get("script");
    if (script === null) return;
    addRunDependency("pollora-script");
    var url;
    try {
      url = new URL(script, location.href);
    } catch (e) {
      url = null;
    }
    if (!url || url.origin !== location.origin) {
      Module.polloraProblem = "the script " + script + " is not on this page's origin";
      removeRunDependency("pollora-script");
      return;
    }
    fetch(url.href, { cache: "no-store" })
      .then(function (r) {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.text();
      })
      .then(function (text) {
        FS.mkdir("/driver");
        FS.writeFile("/driver/script.txt", text);
      })
      .catch(function (e) {
        Module.polloraProblem = "cannot read " + script + " (" + e.message + ")";
      })
      .finally(function () {
        removeRunDependency("pollora-script");
      });
  });

  // The driver's output, files and end, kept for whoever drives the page and printed as
  // console lines with a prefix.
  var driver = (window.polloraDriver = { out: "", err: "", files: {}, done: false, status: null });
  Module.polloraDriverOutput = function (stream, text) {
    driver[stream] += text;
    text.replace(/\n$/, "").split("\n").forEach(function (line) {
      console.log("pollora-driver " + stream + ": " + line);
    });
  };
  Module.polloraDriverFile = function (name, bytes) {
    driver.files[name] = bytes.slice();
    console.log("pollora-driver file: " + name + " " + bytes.length);
  };
  Module.polloraDriverDone = function (status) {
    // Done once what the script saved is in IndexedDB, so a reload finds it.
    var finish = function () {
      if (!Module.polloraStorageIdle()) return setTimeout(finish, 10);
      driver.status = status;
      driver.done = true;
      console.log("pollora-driver done: " + status);
    };
    finish();
  };
  // The file as base64, for a test that reads it through the DevTools protocol.
  driver.fileBase64 = function (name) {
    var bytes = driver.files[name];
    if (!bytes) return null;
    var s = "";
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };

  // When the app drew its first frame, and its first frame of the latest results.
  Module.polloraFrame = function (scene) {
    var now = performance.now();
    if (timing.firstFrameMs === undefined) timing.firstFrameMs = now;
    if (scene === "scr_home" && timing.latestResultsMs === undefined) {
      timing.latestResultsMs = now;
      console.log("pollora: latest results drawn " + Math.round(now) + " ms after the page began");
    }
  };

  // Text the app's fonts lack (they are cut down to its own texts), drawn with the browser's
  // fonts on a canvas of its own: the width in whole pixels, and the coverage as an alpha byte
  // a pixel in a buffer the caller frees. What that costs is kept in polloraFallbackText.
  var fallbackText = (window.polloraFallbackText = {
    measures: 0, measureMs: 0, firstMeasureMs: null, runs: 0, drawMs: 0, firstDrawMs: null });
  var textCanvas = null, textContext = null;
  var FAMILIES = [
    '"Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "PingFang SC", ' +
      '"Hiragino Sans GB", "Microsoft YaHei", sans-serif',
    '"Noto Sans CJK TC", "Noto Sans TC", "Source Han Sans TC", "PingFang TC", ' +
      '"Microsoft JhengHei", sans-serif'];
  function textContextFor(bold, px, traditional, width, height) {
    if (!textCanvas) {
      textCanvas = document.createElement("canvas");
      textContext = textCanvas.getContext("2d", { willReadFrequently: true });
    }
    // A canvas loses its settings when it is resized, so it only grows, before they are set.
    if (width > textCanvas.width || height > textCanvas.height) {
      textCanvas.width = Math.max(textCanvas.width, width);
      textCanvas.height = Math.max(textCanvas.height, height);
    }
    textCanvas.lang = traditional ? "zh-Hant" : "zh-Hans";
    if ("lang" in textContext) textContext.lang = textCanvas.lang;
    textContext.font = (bold ? "bold " : "") + px + "px " + FAMILIES[traditional ? 1 : 0];
    return textContext;
  }
  Module.polloraTextWidth = function (text, bold, px, traditional) {
    var began = performance.now();
    var width = Math.ceil(textContextFor(bold, px, traditional, 0, 0).measureText(text).width);
    var ms = performance.now() - began;
    if (fallbackText.firstMeasureMs === null) fallbackText.firstMeasureMs = ms;
    fallbackText.measures++;
    fallbackText.measureMs += ms;
    return width;
  };
  Module.polloraDrawText = function (text, bold, px, traditional, width, height, ascent) {
    var began = performance.now();
    var context = textContextFor(bold, px, traditional, width, height);
    context.clearRect(0, 0, width, height);
    context.fillStyle = "#fff";
    context.textBaseline = "alphabetic";
    context.fillText(text, 0, ascent);
    var rgba = context.getImageData(0, 0, width, height).data;
    var out = _malloc(width * height);
    if (!out) return 0;
    for (var i = 0, n = width * height; i < n; i++) HEAPU8[out + i] = rgba[4 * i + 3];
    var ms = performance.now() - began;
    if (fallbackText.firstDrawMs === null) fallbackText.firstDrawMs = ms;
    fallbackText.runs++;
    fallbackText.drawMs += ms;
    return out;
  };

  function call(name, args) {
    if (Module.polloraInput) Module["_" + name].apply(null, [Module.polloraInput].concat(args));
  }

  // Alerts with buttons: a dialog of the page, answered by the button's 1-based index.
  Module.polloraDialog = function (id, title, message, buttons) {
    var back = document.createElement("div");
    back.className = "pollora-dialog";
    var box = document.createElement("div");
    box.setAttribute("role", "alertdialog");
    var h = document.createElement("h2");
    h.textContent = title;
    var p = document.createElement("p");
    p.textContent = message;
    var row = document.createElement("div");
    row.className = "buttons";
    buttons.forEach(function (label, i) {
      var b = document.createElement("button");
      b.textContent = label;
      b.addEventListener("click", function () {
        back.remove();
        call("pollora_dialog_answered", [id, i + 1]);
      });
      row.appendChild(b);
    });
    box.append(h, p, row);
    back.appendChild(box);
    document.body.appendChild(back);
    var first = row.querySelector("button");
    if (first) first.focus();
  };

  // Share through the browser's sheet, else a copy of the text to the clipboard; either end of
  // the copy is said in a dialog, in the app's language.
  Module.polloraShare = function (id, text, url, notes) {
    notes = notes || {};
    var done = function (how) {
      var p = stringToNewUTF8(how);
      call("pollora_share_finished", [id, p]);
      _free(p);
    };
    if (navigator.share) {
      var data = { text: text };
      if (url) data.url = url;
      navigator.share(data).then(
        function () { done("share"); },
        function () { done("cancelled"); });
      return;
    }
    var refused = function () {
      done("refused");
      Module.polloraDialog(0, "", notes.refused || "The clipboard was refused", ["OK"]);
    };
    var copy;
    try {
      copy = navigator.clipboard.writeText(url ? text + "\n" + url : text);
    } catch (e) {
      copy = Promise.reject(e);
    }
    copy.then(
      function () {
        done("clipboard");
        Module.polloraDialog(0, "", notes.copied || "Copied to the clipboard", ["OK"]);
      },
      refused);
  };

  // The app's view closes: the canvas gives way to a line saying how to come back, and the page
  // is left where the browser can.
  Module.polloraClose = function () {
    var canvas = document.getElementById("canvas");
    if (canvas) canvas.style.display = "none";
    var note = document.getElementById("closed");
    if (note) note.style.display = "block";
    // Questions still open have nobody to answer them any more.
    document.querySelectorAll(".pollora-dialog").forEach(function (d) { d.remove(); });
    if (Module.polloraLeave) Module.polloraLeave();
  };

  // Shakes: a jolt well over gravity. iOS asks the user first, and only from a tap.
  var lastShake = 0;
  function onMotion(e) {
    var a = e.accelerationIncludingGravity || e.acceleration;
    if (!a || a.x === null) return;
    var g = Math.sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    var now = Date.now();
    if (g > 25 && now - lastShake > 800) {
      lastShake = now;
      call("pollora_shake", []);
    }
  }
  function listenToMotion() {
    window.addEventListener("devicemotion", onMotion);
  }
  if (typeof DeviceMotionEvent !== "undefined" &&
      typeof DeviceMotionEvent.requestPermission === "function") {
    var ask = function () {
      document.removeEventListener("touchend", ask);
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer === "granted") listenToMotion();
      }, function () {});
    };
    document.addEventListener("touchend", ask);
  } else if (typeof window.DeviceMotionEvent !== "undefined") {
    listenToMotion();
  }

  // Without WebGL the app's frames come as pixels (ARGB8888 words, so B, G, R, A bytes) and are
  // put on the canvas here, letterboxed into its drawing buffer as it is now.
  var frame = {};
  Module.polloraPresent = function (heap, pixels, width, height, pitch) {
    var canvas = Module.canvas;
    var ctx = frame.ctx && frame.canvas === canvas ? frame.ctx : canvas.getContext("2d");
    if (!ctx) return;
    frame.ctx = ctx;
    frame.canvas = canvas;
    if (!frame.image || frame.image.width !== width || frame.image.height !== height) {
      frame.buffer = document.createElement("canvas");
      frame.buffer.width = width;
      frame.buffer.height = height;
      frame.image = new ImageData(width, height);
    }
    var out = new Uint32Array(frame.image.data.buffer);
    for (var y = 0; y < height; ++y) {
      var row = new Uint32Array(heap, pixels + y * pitch, width);
      for (var x = 0, i = y * width; x < width; ++x, ++i) {
        var v = row[x];
        out[i] = 0xff000000 | (v & 0xff00) | ((v >>> 16) & 0xff) | ((v & 0xff) << 16);
      }
    }
    if (canvas.width === width && canvas.height === height) {
      ctx.putImageData(frame.image, 0, 0);
      return;
    }
    frame.buffer.getContext("2d").putImageData(frame.image, 0, 0);
    var scale = Math.min(canvas.width / width, canvas.height / height);
    var w = width * scale, h = height * scale;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = "high";
    ctx.drawImage(frame.buffer, (canvas.width - w) / 2, (canvas.height - h) / 2, w, h);
  };

  // The app keeps the shape it started in: a phone turned sideways shows it whole in the
  // middle, and the band beside it says to turn the phone back.
  var picture = { width: 0, height: 0 };
  function placeTurnNote() {
    var note = document.getElementById("pollora-turn");
    var canvas = Module.canvas;
    if (!note || !canvas || !picture.width) return;
    var box = canvas.getBoundingClientRect();
    var shownWidth = Math.min(box.width, box.height * picture.width / picture.height);
    var band = (box.width - shownWidth) / 2;
    var turned = picture.height > picture.width && box.width > box.height && band > 80;
    note.style.display = turned ? "flex" : "none";
    note.style.left = box.left + "px";
    note.style.top = box.top + "px";
    note.style.width = band + "px";
    note.style.height = box.height + "px";
  }
  Module.polloraPictureSized = function (width, height, turnText) {
    picture.width = width;
    picture.height = height;
    Module.polloraPictureAspect = width / height;
    if (!document.getElementById("pollora-turn")) {
      var note = document.createElement("div");
      note.id = "pollora-turn";
      note.setAttribute("role", "status");
      note.textContent = turnText || "Turn the phone upright";
      note.style.cssText = "position:fixed;display:none;align-items:center;justify-content:center;" +
        "text-align:center;padding:0 12px;box-sizing:border-box;color:#ccc;pointer-events:none;" +
        "font:15px system-ui,sans-serif;z-index:5";
      document.body.appendChild(note);
    }
    placeTurnNote();
  };
  window.addEventListener("resize", placeTurnNote);
  window.addEventListener("orientationchange", placeTurnNote);

  // The browser's back button is the hardware back key. Entries of our own (state
  // {pollora: n}, n counting up from the landing entry 0) stand before the top one: a back
  // lands on one of them, asks the exit question and goes forward to the top again, never
  // pushing from popstate (a push there marks entries the browser's back then skips, and keeps
  // a closed page from leaving). Browsers skip entries pushed before the user's first gesture,
  // so one more is pushed at that gesture; Android's back key reaches a close watcher first,
  // touched or not. "OK" leaves: back out of every entry of ours.
  var guard = { top: 0, gestured: false, closed: false };
  function entryIndex() {
    var s = history.state;
    return s && typeof s.pollora === "number" ? s.pollora : -1;
  }
  function askToExit() {
    if (!guard.closed) call("pollora_back", []);
  }
  function onGesture(e) {
    if (guard.gestured || guard.closed || !e.isTrusted) return;
    guard.gestured = true;
    ["pointerdown", "touchend", "keydown"].forEach(function (type) {
      window.removeEventListener(type, onGesture, true);
    });
    if (entryIndex() !== guard.top) return;
    guard.top += 1;
    history.pushState({ pollora: guard.top }, "");
  }
  var watcher = null;
  // Escape is already the back key through the app's own keys: its close request, which
  // follows its keydown in the same task, asks nothing more.
  var escapeKey = false;
  window.addEventListener("keydown", function (e) {
    if (e.key !== "Escape") return;
    escapeKey = true;
    setTimeout(function () { escapeKey = false; }, 0);
  }, true);
  function watchAndroidBack() {
    if (typeof CloseWatcher === "undefined" || !/Android/.test(navigator.userAgent)) return;
    try {
      watcher = new CloseWatcher();
    } catch (e) {
      return;
    }
    watcher.onclose = function () {
      watcher = null;
      if (guard.closed) return;
      if (!escapeKey) askToExit();
      watchAndroidBack();
    };
  }
  Module.polloraLeave = function () {
    guard.closed = true;
    if (watcher) watcher.destroy();
    var at = entryIndex();
    // Past the landing entry: the page before, when there is one; a page opened by a script
    // can also close itself.
    if (at >= 0) history.go(-(at + 1));
    try {
      window.close();
    } catch (e) {}
  };
  if (!params.has("script")) {
    var at = entryIndex();
    if (at < 0) {
      history.replaceState({ pollora: 0 }, "");
      at = 0;
    }
    // A reload keeps the entries of ours below this one.
    guard.top = at + 1;
    history.pushState({ pollora: guard.top }, "");
    ["pointerdown", "touchend", "keydown"].forEach(function (type) {
      window.addEventListener(type, onGesture, true);
    });
    window.addEventListener("popstate", function () {
      if (guard.closed) return;
      var at = entryIndex();
      if (at < 0 || at >= guard.top) return;  // not ours, or the way back up to the top
      askToExit();
      history.go(guard.top - at);
    });
    watchAndroidBack();
    // Come forward again to a page that was closed and kept by the browser: the app anew.
    window.addEventListener("pageshow", function (e) {
      if (e.persisted && guard.closed) location.reload();
    });
  }
})();
