// The page: a file picked or dropped is read here, by the core built as WebAssembly, and
// nothing of it leaves the machine. The names of its type-10 resources are listed (forms
// marked); a double click shows a form's exact text, its preview drawn as SVG from its scene,
// and its outline.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const SVG = "http://www.w3.org/2000/svg";
  const decoder = new TextDecoder("windows-1252");

  // The classic system colours, by their index (the low byte of a colour like 0x8000000F).
  const SYSTEM_COLORS = {
    0: "#c8c8c8", 1: "#000000", 2: "#0a246a", 3: "#808080", 4: "#d4d0c8", 5: "#ffffff",
    6: "#000000", 7: "#000000", 8: "#000000", 9: "#ffffff", 10: "#d4d0c8", 11: "#d4d0c8",
    12: "#808080", 13: "#0a246a", 14: "#ffffff", 15: "#d4d0c8", 16: "#808080", 17: "#808080",
    18: "#000000", 19: "#d4d0c8", 20: "#ffffff", 21: "#404040", 22: "#d4d0c8", 23: "#000000",
    24: "#ffffe1",
  };
  const FACE = SYSTEM_COLORS[15];
  const WINDOW = SYSTEM_COLORS[5];
  const SHADOW = SYSTEM_COLORS[16];
  const HIGHLIGHT = SYSTEM_COLORS[20];
  const DARK = SYSTEM_COLORS[21];
  const DEFAULT_FONT = '11px "MS Sans Serif", "Microsoft Sans Serif", Tahoma, "Liberation Sans", Arial, sans-serif';
  const WINDOW_KINDS = new Set(["edit", "memo", "list_box", "check_list_box", "combo_box",
    "list_view", "tree_view", "grid"]);
  const PICTURE_TYPES = { 1: "image/bmp", 2: "image/png", 3: "image/jpeg", 4: "image/x-icon" };

  let core = null;
  let names = [];
  let current = null; // {index, name, bytes, text}
  let pictureUrls = [];
  let matches = [];
  let matchIndex = -1;

  // The canvas that the core measures its texts with, in the faces the page draws with.
  const measureContext = document.createElement("canvas").getContext("2d");
  function measureText(font, text) {
    measureContext.font = font;
    const m = measureContext.measureText(text);
    const height = (m.fontBoundingBoxAscent || 0) + (m.fontBoundingBoxDescent || 0);
    return [Math.ceil(m.width), Math.ceil(height || parseFloat(font.match(/(\d+)px/)[1]) * 1.25)];
  }

  function setStatus(text, error) {
    $("status").textContent = text;
    $("status").classList.toggle("error", !!error);
  }

  function result() {
    const at = core._vorlith_result();
    return core.HEAPU8.slice(at, at + core._vorlith_result_size());
  }
  function message() {
    const at = core._vorlith_message();
    let end = at;
    while (core.HEAPU8[end]) end++;
    return new TextDecoder().decode(core.HEAPU8.subarray(at, end));
  }
  const utf8 = (bytes) => new TextDecoder().decode(bytes);

  // Opens a file's bytes and lists its names.
  function openBytes(fileName, bytes) {
    clearForm();
    const at = core._malloc(Math.max(bytes.length, 1));
    if (!at) {
      setStatus(fileName + ": the file is too large for this page's memory", true);
      return false;
    }
    core.HEAPU8.set(bytes, at);
    const code = core._vorlith_open(at, bytes.length);
    core._free(at);
    $("file-name").textContent = fileName;
    $("names").textContent = "";
    names = [];
    if (code !== 0) {
      setStatus(fileName + ": " + message() + " (error " + code + ")", true);
      return false;
    }
    if (core._vorlith_names() !== 0) {
      setStatus(fileName + ": " + message(), true);
      return false;
    }
    names = JSON.parse(utf8(result()));
    names.forEach((entry, index) => {
      const li = document.createElement("li");
      li.textContent = entry.name;
      li.className = entry.form ? "form" : "other";
      if (!entry.form) li.title = entry.why;
      li.dataset.index = index;
      li.addEventListener("click", () => select(index));
      li.addEventListener("dblclick", () => showForm(index));
      $("names").appendChild(li);
    });
    const forms = names.filter((n) => n.form).length;
    setStatus(fileName + ": " + names.length + " type-10 resources, " + forms + " forms. Double-click a name to show it.");
    return true;
  }

  function select(index) {
    for (const li of $("names").children)
      li.classList.toggle("selected", Number(li.dataset.index) === index);
  }

  function clearForm() {
    current = null;
    for (const url of pictureUrls) URL.revokeObjectURL(url);
    pictureUrls = [];
    $("form-name").textContent = "";
    $("form-text").textContent = "";
    $("preview").textContent = "";
    $("preview-status").textContent = "";
    $("outline").textContent = "";
    $("save-text").disabled = true;
    for (const id of ["find", "find-next", "find-previous"]) $(id).disabled = true;
    matches = [];
  }

  // Shows the text, the preview and the outline of the name at index; a name that is no
  // readable form leaves what is shown as it was.
  function showForm(index) {
    select(index);
    const name = names[index].name;
    if (core._vorlith_text(index) !== 0) {
      setStatus("'" + name + "': " + message(), true);
      return false;
    }
    const bytes = result();
    clearForm();
    current = { index, name, bytes, text: decoder.decode(bytes) };
    $("form-name").textContent = name;
    $("form-text").textContent = current.text;
    $("save-text").disabled = false;
    for (const id of ["find", "find-next", "find-previous"]) $(id).disabled = false;
    if (core._vorlith_scene(index) === 0) {
      const scene = JSON.parse(utf8(result()));
      drawScene(scene);
      drawOutline(scene);
      setStatus("'" + name + "': " + bytes.length + " bytes of text.");
    } else {
      setStatus("'" + name + "': no preview: " + message(), true);
    }
    find();
    return true;
  }

  // --- The preview ----------------------------------------------------------------------

  function el(name, attributes, parent) {
    const e = document.createElementNS(SVG, name);
    for (const key in attributes) e.setAttribute(key, attributes[key]);
    if (parent) parent.appendChild(e);
    return e;
  }

  // A stored colour as CSS: a system colour's index in the high byte's set, else BGR.
  function cssColor(value, fallback) {
    if (typeof value === "string" && /^#[0-9a-f]{6}$/i.test(value)) return value;
    if (typeof value !== "number") return fallback;
    if (value < 0 || value >= 0x80000000) return SYSTEM_COLORS[value & 0xff] || fallback;
    if (value === 0x1fffffff) return "none";
    const hex = (n) => n.toString(16).padStart(2, "0");
    return "#" + hex(value & 0xff) + hex((value >> 8) & 0xff) + hex((value >> 16) & 0xff);
  }

  function cssFont(font) {
    if (!font || typeof font !== "object") return DEFAULT_FONT;
    let height = Number(font.height || -11);
    let px = height < 0 ? -height : Math.floor((height * 7) / 8);
    if (!px && font.size) px = Math.round((Number(font.size) * 96) / 72);
    const style = [].concat(font.style || []).join(" ");
    return (/italic/i.test(style) || font.italic ? "italic " : "") +
      (/bold/i.test(style) || font.bold ? "bold " : "") + (px || 11) + 'px "' +
      String(font.name || "MS Sans Serif").replace(/["\\;]/g, "") + '", ' +
      DEFAULT_FONT.replace(/^11px /, "");
  }

  // A caption without its accelerator marks.
  const shown = (text) => String(text || "").replace(/&(.)/g, "$1");

  function text(g, x, y, content, font, color, anchor) {
    const t = el("text", { x, y, "dominant-baseline": "hanging", fill: color || "#000" }, g);
    t.style.font = font;
    t.style.whiteSpace = "pre";
    if (anchor) t.setAttribute("text-anchor", anchor);
    t.textContent = content;
    return t;
  }

  // A raised or sunken edge of two pixels around a rectangle.
  function edge(g, x, y, w, h, raised) {
    const light = raised ? HIGHLIGHT : SHADOW;
    const dark = raised ? DARK : HIGHLIGHT;
    el("path", { d: `M${x + 0.5},${y + h - 0.5}V${y + 0.5}H${x + w - 0.5}`, stroke: light, fill: "none" }, g);
    el("path", { d: `M${x + 0.5},${y + h - 0.5}H${x + w - 0.5}V${y + 0.5}`, stroke: dark, fill: "none" }, g);
  }

  function drawComponent(layer, c, font, pictures) {
    const [x, y, w, h] = c.bounds;
    const g = el("g", { "data-id": c.id, "data-kind": c.kind, "data-name": c.name }, layer);
    // The component's place, which the outline and the tests find it by.
    el("rect", { class: "bounds", x, y, width: w, height: h, fill: "none", stroke: "none" }, g);
    const disabled = c.enabled === false;
    const ink = disabled ? SHADOW : cssColor(c.font && c.font.color, "#000");
    const background = cssColor(c.color, WINDOW_KINDS.has(c.kind) ? WINDOW : undefined);
    const caption = shown(c.text);
    const items = c.items || [];
    const line = measureText(font, "Ag")[1];
    const clip = "clip" + c.id;
    const cp = el("clipPath", { id: clip }, g);
    el("rect", { x, y, width: w, height: h }, cp);
    const inner = el("g", { "clip-path": `url(#${clip})` }, g);
    const fillRect = (color) => color && color !== "none" && el("rect", { x, y, width: w, height: h, fill: color }, inner);
    const lines = (list, left, top, step) => list.forEach((item, i) => text(inner, left, top + i * step, item, font, ink));
    const picture = () => {
      const url = pictures(c.id);
      if (url) el("image", { href: url, x, y, width: w, height: h, preserveAspectRatio: "xMinYMin meet" }, inner);
      return !!url;
    };
    switch (c.kind) {
      case "label":
      case "static_text":
        if (!c.transparent) fillRect(cssColor(c.color));
        text(inner, x, y, caption, font, ink);
        break;
      case "button":
      case "bit_button":
      case "speed_button":
      case "tool_button":
        fillRect(background || FACE);
        if (c.kind !== "tool_button" || caption) edge(inner, x, y, w, h, !(c.state > 0));
        if (c.kind !== "button") picture();
        text(inner, x + w / 2, y + (h - line) / 2, caption, font, ink, "middle");
        break;
      case "edit":
      case "combo_box":
        fillRect(background);
        edge(inner, x, y, w, h, false);
        text(inner, x + 3, y + (h - line) / 2, c.kind === "combo_box" && items.length && c.state >= 0 ? items[c.state] || caption : caption, font, ink);
        if (c.kind === "combo_box") {
          el("rect", { x: x + w - 18, y: y + 2, width: 16, height: h - 4, fill: FACE }, inner);
          el("path", { d: `M${x + w - 14},${y + h / 2 - 2}h8l-4,4z`, fill: "#000" }, inner);
        }
        break;
      case "memo":
      case "list_box":
      case "check_list_box":
      case "tree_view":
        fillRect(background);
        edge(inner, x, y, w, h, false);
        lines(c.kind === "memo" && !items.length ? caption.split(/\r?\n/) : items,
          x + (c.kind === "check_list_box" ? 18 : 3), y + 3, line + 1);
        if (c.kind === "check_list_box")
          items.forEach((_, i) => el("rect", { x: x + 4, y: y + 4 + i * (line + 1), width: 11, height: 11, fill: WINDOW, stroke: SHADOW }, inner));
        break;
      case "check_box":
      case "radio_button": {
        fillRect(cssColor(c.color));
        const top = y + (h - 13) / 2;
        if (c.kind === "check_box") {
          el("rect", { x: x + 0.5, y: top + 0.5, width: 12, height: 12, fill: WINDOW, stroke: SHADOW }, inner);
          if (c.state > 0) el("path", { d: `M${x + 3},${top + 6}l3,3l5,-6`, stroke: c.state === 2 ? SHADOW : "#000", "stroke-width": 2, fill: "none" }, inner);
        } else {
          el("circle", { cx: x + 6.5, cy: top + 6.5, r: 6, fill: WINDOW, stroke: SHADOW }, inner);
          if (c.state > 0) el("circle", { cx: x + 6.5, cy: top + 6.5, r: 2.5, fill: "#000" }, inner);
        }
        text(inner, x + 17, y + (h - line) / 2, caption, font, ink);
        break;
      }
      case "group_box":
      case "radio_group": {
        fillRect(cssColor(c.color));
        const top = y + line / 2;
        el("rect", { x: x + 0.5, y: top + 0.5, width: w - 2, height: h - line / 2 - 2, fill: "none", stroke: SHADOW }, inner);
        el("rect", { x: x + 1.5, y: top + 1.5, width: w - 2, height: h - line / 2 - 2, fill: "none", stroke: HIGHLIGHT }, inner);
        if (caption) {
          const width = measureText(font, caption)[0];
          el("rect", { x: x + 6, y, width: width + 4, height: line, fill: background || FACE }, inner);
          text(inner, x + 8, y, caption, font, ink);
        }
        if (c.kind === "radio_group" && items.length) {
          const step = (h - line - 4) / items.length;
          items.forEach((item, i) => {
            const cy = y + line + 2 + step * i + step / 2;
            el("circle", { cx: x + 14.5, cy, r: 6, fill: WINDOW, stroke: SHADOW }, inner);
            if (c.state === i) el("circle", { cx: x + 14.5, cy, r: 2.5, fill: "#000" }, inner);
            text(inner, x + 25, cy - line / 2, shown(item), font, ink);
          });
        }
        break;
      }
      case "panel":
      case "status_bar":
      case "tool_bar":
      case "scroll_box":
      case "container":
      case "splitter":
        fillRect(background || (c.kind === "scroll_box" ? undefined : FACE));
        if (c.kind === "panel") {
          edge(inner, x, y, w, h, true);
          text(inner, x + w / 2, y + (h - line) / 2, caption, font, ink, "middle");
        } else if (c.kind === "scroll_box") {
          edge(inner, x, y, w, h, false);
        } else if (c.kind === "status_bar") {
          let left = x;
          const widths = c.item_widths || c.widths || [];
          items.forEach((item, i) => {
            const width = i === items.length - 1 ? x + w - left : widths[i] > 0 ? widths[i] : Math.floor(w / items.length);
            edge(inner, left, y + 2, width - 2, h - 2, false);
            text(inner, left + 3, y + 2 + (h - 2 - line) / 2, item, font, ink);
            left += width;
          });
          if (!items.length) text(inner, x + 3, y + (h - line) / 2, caption, font, ink);
        }
        break;
      case "bevel":
        edge(inner, x, y, w, h, false);
        break;
      case "shape":
        el(/circle|ellipse/i.test(c.shape || "") ? "ellipse" : "rect",
          /circle|ellipse/i.test(c.shape || "") ? { cx: x + w / 2, cy: y + h / 2, rx: w / 2 - 0.5, ry: h / 2 - 0.5, fill: cssColor(c.brush_color, "#fff"), stroke: "#000" }
            : { x: x + 0.5, y: y + 0.5, width: w - 1, height: h - 1, fill: cssColor(c.brush_color, "#fff"), stroke: "#000" }, inner);
        break;
      case "image":
      case "paint_box":
        if (!picture() && c.kind === "paint_box")
          el("rect", { x: x + 0.5, y: y + 0.5, width: w - 1, height: h - 1, fill: "none", stroke: SHADOW, "stroke-dasharray": "3,2" }, inner);
        break;
      case "page_control":
      case "tab_control": {
        fillRect(background || FACE);
        const tabHeight = items.length ? line + 6 : 0;
        edge(inner, x, y + tabHeight, w, h - tabHeight, true);
        let left = x + 2;
        items.forEach((item, i) => {
          const width = measureText(font, shown(item))[0] + 12;
          const active = i === c.state;
          el("rect", { x: left + 0.5, y: y + (active ? 0.5 : 2.5), width, height: tabHeight - (active ? 0 : 2), fill: FACE, stroke: SHADOW }, inner);
          text(inner, left + 6, y + 3, shown(item), font, ink);
          left += width;
        });
        break;
      }
      case "page":
        fillRect(background || FACE);
        break;
      case "list_view": {
        fillRect(background);
        edge(inner, x, y, w, h, false);
        let left = x + 2;
        const widths = c.item_widths || c.widths || [];
        items.forEach((item, i) => {
          const width = widths[i] > 0 ? widths[i] : 50;
          el("rect", { x: left, y: y + 2, width, height: line + 4, fill: FACE }, inner);
          edge(inner, left, y + 2, width, line + 4, true);
          text(inner, left + 4, y + 4, item, font, ink);
          left += width;
        });
        break;
      }
      case "grid": {
        fillRect(background);
        edge(inner, x, y, w, h, false);
        const cw = c.default_col_width || 64;
        const rh = c.default_row_height || 24;
        for (let gx = x + 2 + cw; gx < x + w; gx += cw + 1) el("path", { d: `M${gx + 0.5},${y}v${h}`, stroke: SHADOW }, inner);
        for (let gy = y + 2 + rh; gy < y + h; gy += rh + 1) el("path", { d: `M${x},${gy + 0.5}h${w}`, stroke: SHADOW }, inner);
        el("rect", { x: x + 2, y: y + 2, width: cw, height: h, fill: FACE, opacity: 0.8 }, inner);
        el("rect", { x: x + 2, y: y + 2, width: w, height: rh, fill: FACE, opacity: 0.8 }, inner);
        break;
      }
      case "progress_bar": {
        fillRect(FACE);
        edge(inner, x, y, w, h, false);
        const position = typeof c.position === "number" ? c.position : 0;
        const max = typeof c.max === "number" && c.max > 0 ? c.max : 100;
        el("rect", { x: x + 2, y: y + 2, width: Math.max(0, ((w - 4) * Math.min(position, max)) / max), height: h - 4, fill: SYSTEM_COLORS[13] }, inner);
        break;
      }
      case "track_bar":
        el("rect", { x: x + 8, y: y + h / 2 - 2, width: w - 16, height: 4, fill: WINDOW, stroke: SHADOW }, inner);
        el("rect", { x: x + 8, y: y + h / 2 - 10, width: 11, height: 20, fill: FACE }, inner);
        edge(inner, x + 8, y + h / 2 - 10, 11, 20, true);
        break;
      case "up_down":
        fillRect(FACE);
        edge(inner, x, y, w, h / 2, true);
        edge(inner, x, y + h / 2, w, h / 2, true);
        break;
      default: // a frame for a class the preview does not know
        el("rect", { x: x + 0.5, y: y + 0.5, width: w - 1, height: h - 1, fill: "none", stroke: SHADOW, "stroke-dasharray": "4,2" }, inner);
        text(inner, x + 3, y + 3, c.text || c.name + ": " + c["class"], font, SHADOW);
        break;
    }
    if (c.outline) el("rect", { x: x + 0.5, y: y + 0.5, width: w - 1, height: h - 1, fill: "none", stroke: "#000" }, g);
    // What is drawn in it stays within it.
    return el("g", { class: "children", "clip-path": `url(#${clip})` }, g);
  }

  // The form as its window: title bar, menu bar, client area of the stored size with every
  // component drawn at the scene's bounds, and the status line below.
  function drawScene(scene) {
    const form = scene.form;
    const [cw, ch] = form.client;
    const border = form.border_style === "bsNone" ? 0 : 4;
    const titleHeight = form.border_style === "bsNone" ? 0 : 20;
    const menuHeight = form.menu ? 20 : 0;
    const width = cw + 2 * border;
    const height = ch + 2 * border + titleHeight + menuHeight;
    const pictures = (id) => {
      const type = core._vorlith_picture(id);
      if (!type) return null;
      const url = URL.createObjectURL(new Blob([result()], { type: PICTURE_TYPES[type] }));
      pictureUrls.push(url);
      return url;
    };
    const svg = el("svg", { xmlns: SVG, width, height, viewBox: `0 0 ${width} ${height}`, id: "preview-svg" });
    el("rect", { x: 0, y: 0, width, height, fill: FACE }, svg);
    if (border) edge(svg, 0, 0, width, height, true);
    if (titleHeight) {
      el("rect", { x: border, y: border, width: cw, height: titleHeight - 2, fill: SYSTEM_COLORS[2] }, svg);
      const icon = pictures(0);
      if (icon) el("image", { href: icon, x: border + 2, y: border + 1, width: 16, height: 16 }, svg);
      text(svg, border + (icon ? 21 : 4), border + 3, form.caption, "bold " + DEFAULT_FONT, "#fff");
    }
    if (menuHeight) {
      const menu = [].concat(form.menu_items || []).map((m) => (typeof m === "string" ? m : m.caption || ""));
      let left = border + 6;
      for (const item of menu.length ? menu : [form.menu]) {
        text(svg, left, border + titleHeight + 3, shown(item), DEFAULT_FONT, "#000");
        left += measureText(DEFAULT_FONT, shown(item))[0] + 14;
      }
    }
    const client = el("g", { id: "client", transform: `translate(${border},${border + titleHeight + menuHeight})` }, svg);
    el("rect", { x: 0, y: 0, width: cw, height: ch, fill: cssColor(form.color, FACE) }, client);
    const formFont = cssFont(form.font);
    const areas = new Map();
    for (const c of scene.components) {
      if (c.drawn === false || !c.bounds || c.visible === false) continue;
      const layer = (c.parent !== null && areas.get(c.parent)) || client;
      areas.set(c.id, drawComponent(layer, c, c.font ? cssFont(c.font) : formFont, pictures));
    }
    $("preview").textContent = "";
    $("preview").appendChild(svg);
    $("preview-status").textContent = scene.status;
  }

  function drawOutline(scene) {
    const lists = new Map([[null, $("outline")]]);
    const root = document.createElement("li");
    root.innerHTML = "<span></span>";
    root.firstChild.textContent = scene.form.name + ": " + scene.form["class"];
    const top = document.createElement("ul");
    root.appendChild(top);
    $("outline").appendChild(root);
    lists.set(null, top);
    for (const c of scene.components) {
      const li = document.createElement("li");
      const label = document.createElement("span");
      label.textContent = (c.name || "(unnamed)") + ": " + c["class"] + (c.drawn === false ? " (" + c.why + ")" : "");
      li.appendChild(label);
      if (c.drawn === false) li.className = "not-drawn";
      li.dataset.id = c.id;
      li.addEventListener("click", (event) => {
        event.stopPropagation();
        for (const s of document.querySelectorAll("#outline .selected, #preview .selected")) s.classList.remove("selected");
        li.classList.add("selected");
        const drawn = document.querySelector(`#preview g[data-id="${c.id}"] > rect.bounds`);
        if (drawn) {
          drawn.classList.add("selected");
          drawn.setAttribute("stroke", "#f60");
        }
        for (const r of document.querySelectorAll("#preview rect.bounds"))
          if (r !== drawn) r.setAttribute("stroke", "none");
      });
      const parent = c.drawn === false ? null : c.parent;
      (lists.get(parent) || top).appendChild(li);
      const children = document.createElement("ul");
      li.appendChild(children);
      lists.set(c.id, children);
    }
  }

  // --- Find ------------------------------------------------------------------------------

  function find(step) {
    const pre = $("form-text");
    const needle = $("find").value;
    if (!current) return;
    if (!needle) {
      pre.textContent = current.text;
      matches = [];
      return;
    }
    if (!step || !matches.length) {
      pre.textContent = "";
      matches = [];
      const haystack = current.text.toLowerCase();
      const lower = needle.toLowerCase();
      let from = 0;
      for (let at = haystack.indexOf(lower); at >= 0; at = haystack.indexOf(lower, at + lower.length)) {
        pre.appendChild(document.createTextNode(current.text.slice(from, at)));
        const mark = document.createElement("mark");
        mark.textContent = current.text.slice(at, at + needle.length);
        pre.appendChild(mark);
        matches.push(mark);
        from = at + needle.length;
      }
      pre.appendChild(document.createTextNode(current.text.slice(from)));
      matchIndex = -1;
      step = 1;
    }
    if (!matches.length) {
      setStatus("'" + needle + "' is not in the text.");
      return;
    }
    if (matchIndex >= 0) matches[matchIndex].classList.remove("current");
    matchIndex = (matchIndex + step + matches.length) % matches.length;
    matches[matchIndex].classList.add("current");
    matches[matchIndex].scrollIntoView({ block: "center" });
    setStatus("Match " + (matchIndex + 1) + " of " + matches.length + ".");
  }

  // --- Files -----------------------------------------------------------------------------

  function openFile(file) {
    file.arrayBuffer().then((buffer) => openBytes(file.name, new Uint8Array(buffer)),
      (error) => setStatus(file.name + ": " + error.message, true));
  }

  function saveText() {
    if (!current) return;
    const url = URL.createObjectURL(new Blob([current.bytes], { type: "application/octet-stream" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = current.name.replace(/[\\/:*?"<>|\x00-\x1f]/g, "_") + ".txt";
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // ?file=URL&form=NAME: a file of the page's own origin, opened and the form shown.
  function openFromQuery() {
    const query = new URLSearchParams(location.search);
    const file = query.get("file");
    if (!file) return Promise.resolve();
    const url = new URL(file, location.href);
    if (url.origin !== location.origin) {
      setStatus(file + ": only a file of this page's own site is opened", true);
      return Promise.resolve();
    }
    return fetch(url).then((response) => {
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      return response.arrayBuffer();
    }).then((buffer) => {
      const fileName = decodeURIComponent(url.pathname.split("/").pop());
      if (!openBytes(fileName, new Uint8Array(buffer))) return;
      const form = query.get("form");
      if (form === null) return;
      const index = names.findIndex((n) => n.name === form);
      if (index < 0) setStatus(fileName + ": no type-10 resource named '" + form + "'", true);
      else showForm(index);
    }).catch((error) => setStatus(file + ": " + error.message, true));
  }

  function wire() {
    $("file-input").addEventListener("change", (event) => {
      if (event.target.files.length) openFile(event.target.files[0]);
    });
    let depth = 0;
    document.addEventListener("dragenter", (event) => {
      event.preventDefault();
      if (depth++ === 0) document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", () => {
      if (--depth === 0) document.body.classList.remove("dragging");
    });
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      depth = 0;
      document.body.classList.remove("dragging");
      if (event.dataTransfer.files.length) openFile(event.dataTransfer.files[0]);
    });
    $("names").addEventListener("keydown", (event) => {
      const selected = $("names").querySelector(".selected");
      const index = selected ? Number(selected.dataset.index) : -1;
      if (event.key === "Enter" && index >= 0) showForm(index);
      else if (event.key === "ArrowDown" && index + 1 < names.length) select(index + 1);
      else if (event.key === "ArrowUp" && index > 0) select(index - 1);
      else return;
      event.preventDefault();
    });
    $("find").addEventListener("input", () => find(0));
    $("find").addEventListener("keydown", (event) => {
      if (event.key === "Enter") find(event.shiftKey ? -1 : 1);
    });
    $("find-next").addEventListener("click", () => find(1));
    $("find-previous").addEventListener("click", () => find(-1));
    $("save-text").addEventListener("click", saveText);
    $("later-kinds").addEventListener("change", (event) => {
      if (!core) return;
      core._vorlith_set_later_kinds(event.target.checked ? 1 : 0);
      if (current) showForm(current.index);
    });
    document.addEventListener("keydown", (event) => {
      if (event.key === "F3") {
        event.preventDefault();
        find(event.shiftKey ? -1 : 1);
      }
    });
  }

  // The module's bytes are in the page itself where it is one file; else beside it.
  const options = { measureText };
  if (typeof VORLITH_WASM === "string") {
    const binary = atob(VORLITH_WASM);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    options.wasmBinary = bytes;
  }
  wire();
  VorlithCore(options).then((module) => {
    core = module;
    window.vorlith = { core, names: () => names, showForm, openBytes };
    return openFromQuery();
  }).then(() => document.body.setAttribute("data-ready", "true"),
    (error) => setStatus("The page's core did not load: " + error, true));
})();
