// The page's side of the platform services, run before the app starts: the documents folder in
// IndexedDB, the driver's script, dialogs, sharing, shakes and the back button.
var Module = typeof Module !== "undefined" ? Module : {};

(function () {
  var params = new URLSearchParams(location.search);
  // Options the address may give, as the native binary takes them on its command line.
  var OPTIONS = ["device", "locale", "platform", "result-base", "seed", "share"];
  var documentsDir = "/documents";
  var storage = { idb: true, flushing: false, again: false, refused: "" };
  // When the page's steps came, in ms after it began to load.
  var timing = (window.polloraTiming = window.polloraTiming || {});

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

  // Documents reach IndexedDB after every write that completes: a write ends in a rename.
  Module.polloraFlush = function () {
    if (storage.refused || !storage.idb) return;
    if (storage.flushing) {
      storage.again = true;
      return;
    }
    storage.flushing = true;
    FS.syncfs(false, function (err) {
      storage.flushing = false;
      if (err) refuseStorage(err);
      if (storage.again) {
        storage.again = false;
        Module.polloraFlush();
      }
    });
  };
  Module.polloraStorageIdle = function () {
    return !storage.flushing && !storage.again;
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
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
    addRunDependency("pollora-documents");
    var loaded = function (err) {
      if (err || !storage.idb) refuseStorage(err || "no IndexedDB");
      removeRunDependency("pollora-documents");
    };
    if (storage.idb) FS.syncfs(true, loaded);
    else loaded();
    var rename = FS.rename;
    FS.rename = function (from, to) {
      rename(from, to);
      if (String(to).indexOf(documentsDir + "/") === 0) Module.polloraFlush();
    };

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

  // Share through the browser's sheet, else a copy of the text to the clipboard.
  Module.polloraShare = function (id, text, url) {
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
    navigator.clipboard.writeText(url ? text + "\n" + url : text).then(
      function () {
        done("clipboard");
        Module.polloraDialog(0, "", "Copied to the clipboard", ["OK"]);
      },
      function () { done("cancelled"); });
  };

  // The app's view closes: the canvas gives way to a line saying how to come back.
  Module.polloraClose = function () {
    var canvas = document.getElementById("canvas");
    if (canvas) canvas.style.display = "none";
    var note = document.getElementById("closed");
    if (note) note.style.display = "block";
    // Questions still open have nobody to answer them any more.
    document.querySelectorAll(".pollora-dialog").forEach(function (d) { d.remove(); });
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

  // The browser's back button is the hardware back key: one history entry of our own is put
  // back each time it is taken.
  if (!params.has("script")) {
    history.pushState({ pollora: true }, "");
    window.addEventListener("popstate", function () {
      history.pushState({ pollora: true }, "");
      call("pollora_back", []);
    });
  }
})();
