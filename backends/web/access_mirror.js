// The page's mirror of what the app shows: hidden elements with ARIA roles laid over the canvas,
// one for each node the app gives a role, so that screen readers read and press them and the
// keyboard moves through them. The app sends the tree when it changes; pressing an element taps
// its node.
(function () {
  "use strict";
  if (typeof document === "undefined") return;

  var root = null, live = null, canvas = null;
  var elements = {};  // id -> element
  var nodes = {};     // id -> the node as last sent
  var said = {};      // id -> what the live region last said for that node
  var page = { width: 1, height: 1 };

  function setUp() {
    if (root) return;
    canvas = document.getElementById("canvas");
    // Its look is in the page's style sheet: the content policy allows no style made here.
    root = document.createElement("div");
    root.id = "pollora-access";
    live = document.createElement("div");
    live.id = "pollora-live";
    live.setAttribute("aria-live", "assertive");
    live.setAttribute("aria-atomic", "true");
    document.body.appendChild(root);
    document.body.appendChild(live);
    // SDL takes every key on the window and cancels what the browser does with it; what the
    // keyboard does within the mirror is the browser's, so those keys stop before SDL sees them.
    ["keydown", "keypress", "keyup"].forEach(function (type) {
      window.addEventListener(type, onKey, true);
    });
  }

  var ownKeys = { "Tab": 1, "Enter": 1, " ": 1, "ArrowLeft": 1, "ArrowRight": 1, "ArrowUp": 1,
                  "ArrowDown": 1, "PageUp": 1, "PageDown": 1, "Home": 1, "End": 1 };

  function inMirror(el) { return el && root && root.contains(el) && el !== root; }

  function onKey(e) {
    if (!ownKeys[e.key]) return;
    if (e.key !== "Tab" && !inMirror(document.activeElement)) return;
    e.stopPropagation();
    if (e.type === "keydown") moveWithArrows(e);
  }

  function call(name, args) {
    var fn = Module["_" + name];
    if (typeof fn === "function") fn.apply(null, args);
  }

  // Arrows move among the tabs of a tab list and among the balls of a pad; in a list they scroll.
  function moveWithArrows(e) {
    var el = document.activeElement;
    var node = nodes[el.dataset.id];
    if (!node) return;
    if (node.role === "list") {
      var rows = { ArrowDown: 1, ArrowUp: -1, PageDown: 5, PageUp: -5 }[e.key];
      if (rows) {
        e.preventDefault();
        call("pollora_access_scroll", [node.id, rows]);
      }
      return;
    }
    var dx = { ArrowLeft: -1, ArrowRight: 1 }[e.key] || 0;
    var dy = { ArrowUp: -1, ArrowDown: 1 }[e.key] || 0;
    if (!dx && !dy) return;
    if (node.role !== "tab" && node.role !== "toggle" && node.role !== "button") return;
    var best = null, bestScore = Infinity;
    var c = centre(node);
    Object.keys(nodes).forEach(function (id) {
      var other = nodes[id];
      if (other === node || other.role !== node.role || other.parent !== node.parent) return;
      if (!elements[id] || !elements[id].isConnected) return;
      var o = centre(other);
      var along = dx ? (o.x - c.x) * dx : (o.y - c.y) * dy;
      var across = dx ? Math.abs(o.y - c.y) : Math.abs(o.x - c.x);
      if (along <= 1) return;
      var score = along + 3 * across;
      if (score < bestScore) { bestScore = score; best = elements[id]; }
    });
    // At the end of a line, left and right go on to the neighbour in reading order.
    if (!best && dx) {
      var same = Object.keys(nodes).map(function (id) { return nodes[id]; }).filter(function (o) {
        return o.role === node.role && o.parent === node.parent && elements[o.id] &&
               elements[o.id].isConnected;
      });
      var at = same.indexOf(node);
      var next = same[at + dx];
      if (at >= 0 && next) best = elements[next.id];
    }
    if (best) {
      e.preventDefault();
      best.focus();
    }
  }

  function centre(node) {
    return { x: node.box[0] + node.box[2] / 2, y: node.box[1] + node.box[3] / 2 };
  }

  function tagFor(node, parentNode) {
    switch (node.role) {
      case "button": case "toggle": case "tab": return "button";
      case "heading": return "h2";
      default: return "div";
    }
  }

  function has(node, flag) { return node.state.indexOf(flag) >= 0; }

  function make(node, parentNode) {
    var el = document.createElement(tagFor(node, parentNode));
    el.dataset.id = node.id;
    if (el.tagName === "BUTTON") {
      el.type = "button";
      el.addEventListener("click", function (e) {
        e.preventDefault();
        call("pollora_access_activate", [node.id]);
      });
    }
    return el;
  }

  // Sets what an element says from its node; only attributes that changed are touched, so that
  // a screen reader is not told the same again.
  function dress(el, node, parentNode) {
    var attrs = {};
    var inTabList = parentNode && parentNode.role === "tablist";
    switch (node.role) {
      case "tab":
        if (inTabList) {
          attrs.role = "tab";
          attrs["aria-selected"] = String(has(node, "selected"));
        } else {
          attrs["aria-pressed"] = String(has(node, "selected"));
        }
        break;
      case "toggle": attrs["aria-pressed"] = String(has(node, "pressed")); break;
      case "tablist": attrs.role = "tablist"; break;
      case "list":
        attrs.role = "table";
        attrs["aria-rowcount"] = String(node.count || 0);
        attrs.tabindex = "0";
        break;
      case "row":
        attrs.role = "row";
        attrs["aria-rowindex"] = String(node.index || 0);
        break;
      case "image": attrs.role = "img"; attrs["aria-label"] = node.label; break;
      case "alert":
        attrs.role = "alertdialog";
        attrs["aria-modal"] = "true";
        attrs["aria-label"] = node.label;
        break;
      case "status": attrs["aria-hidden"] = "true"; break;
    }
    if (has(node, "disabled")) attrs["aria-disabled"] = "true";
    var known = ["role", "aria-selected", "aria-pressed", "aria-rowcount", "aria-rowindex",
                 "aria-label", "aria-modal", "aria-disabled", "aria-hidden", "tabindex"];
    known.forEach(function (a) {
      var want = attrs[a];
      if (want === undefined) { if (el.hasAttribute(a)) el.removeAttribute(a); }
      else if (el.getAttribute(a) !== want) el.setAttribute(a, want);
    });
    var text = node.role === "image" || node.role === "list" || node.role === "row" ||
               node.role === "tablist" || node.role === "alert" || node.role === "status"
               ? null : node.label;
    if (text !== null && el.textContent !== text) el.textContent = text;
    place(el, node, parentNode);
  }

  function place(el, node, parentNode) {
    var sx = (canvas ? canvas.clientWidth : window.innerWidth) / page.width;
    var sy = (canvas ? canvas.clientHeight : window.innerHeight) / page.height;
    var ox = parentNode ? parentNode.box[0] : 0, oy = parentNode ? parentNode.box[1] : 0;
    var s = el.style;
    var left = ((node.box[0] - ox) * sx).toFixed(1) + "px";
    var top = ((node.box[1] - oy) * sy).toFixed(1) + "px";
    var width = Math.max(1, node.box[2] * sx).toFixed(1) + "px";
    var height = Math.max(1, node.box[3] * sy).toFixed(1) + "px";
    if (s.left !== left) s.left = left;
    if (s.top !== top) s.top = top;
    if (s.width !== width) s.width = width;
    if (s.height !== height) s.height = height;
  }

  // A child of a row stands in a cell of it.
  function holderFor(el, parentNode) {
    if (!parentNode || parentNode.role !== "row") return el;
    var cell = el.parentNode && el.parentNode.getAttribute &&
               el.parentNode.getAttribute("role") === "cell" ? el.parentNode : null;
    if (!cell) {
      cell = document.createElement("div");
      cell.setAttribute("role", "cell");
      cell.appendChild(el);
    }
    cell.style.left = el.style.left; cell.style.top = el.style.top;
    cell.style.width = el.style.width; cell.style.height = el.style.height;
    el.style.left = "0px"; el.style.top = "0px";
    return cell;
  }

  function announce(node) {
    if (!node.label || said[node.id] === node.label) return;
    said[node.id] = node.label;
    // Emptied first, so that the same words said again are heard again.
    live.textContent = "";
    setTimeout(function () { live.textContent = node.label; }, 50);
  }

  Module.polloraAccessUpdate = function (json) {
    setUp();
    var tree;
    try { tree = JSON.parse(json); } catch (e) { return; }
    page.width = tree.width || 1;
    page.height = tree.height || 1;
    var next = {}, order = {};
    tree.nodes.forEach(function (n) { next[n.id] = n; });
    var hadFocus = document.activeElement && inMirror(document.activeElement)
                   ? document.activeElement : null;
    var newDialog = null;
    tree.nodes.forEach(function (n) {
      var parentNode = n.parent ? next[n.parent] : null;
      var el = elements[n.id];
      if (!el) {
        el = elements[n.id] = make(n, parentNode);
        if (n.role === "alert") newDialog = el;
      }
      dress(el, n, parentNode);
      var holder = holderFor(el, parentNode);
      var container = parentNode ? elements[parentNode.id] : root;
      var list = order[parentNode ? parentNode.id : 0] = order[parentNode ? parentNode.id : 0] || [];
      list.push(holder);
      if (!container) container = root;
      var at = container.children[list.length - 1];
      if (at !== holder) container.insertBefore(holder, at || null);
      if (n.role === "alert" || n.role === "status") announce(n);
    });
    // What went from the screen goes from the mirror.
    Object.keys(elements).forEach(function (id) {
      if (next[id]) return;
      var el = elements[id];
      var holder = el.parentNode && el.parentNode.getAttribute &&
                   el.parentNode.getAttribute("role") === "cell" ? el.parentNode : el;
      holder.remove();
      delete elements[id];
      delete said[id];
    });
    Object.keys(order).forEach(function (pid) {
      var container = pid === "0" ? root : elements[pid];
      if (!container) return;
      while (container.children.length > order[pid].length) container.lastElementChild.remove();
    });
    nodes = next;
    // A new alert takes the focus to its button, as a dialog does; a focus whose element went
    // moves to the first element that can be pressed.
    if (newDialog) {
      var b = newDialog.querySelector("button");
      if (b) b.focus();
    } else if (hadFocus && !hadFocus.isConnected) {
      var first = root.querySelector("button");
      if (first) first.focus();
    }
  };

  // The mirror follows the canvas when the window changes size.
  if (typeof window !== "undefined") {
    window.addEventListener("resize", function () {
      Object.keys(elements).forEach(function (id) {
        var n = nodes[id];
        if (n) dress(elements[id], n, n.parent ? nodes[n.parent] : null);
      });
    });
  }
})();
