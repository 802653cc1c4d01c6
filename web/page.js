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
  // Drawn from the scene alone: every component at its bounds as its kind, with the values
  // its style gives (a scene without them draws each kind as its defaults are).

  function el(name, attributes, parent) {
    const e = document.createElementNS(SVG, name);
    for (const key in attributes) e.setAttribute(key, attributes[key]);
    if (parent) parent.appendChild(e);
    return e;
  }

  // A stored colour as CSS: "0x8000000F" (or the number) names a system colour by its low
  // byte, any other value is blue, green and red from the high byte down; clNone is none.
  function cssColor(value, fallback) {
    if (typeof value === "string" && /^#[0-9a-f]{6}$/i.test(value)) return value;
    if (typeof value === "string" && /^0x[0-9a-f]+$/i.test(value)) value = parseInt(value, 16);
    if (typeof value !== "number") return fallback;
    if (value < 0 || value >= 0x80000000) return SYSTEM_COLORS[value & 0xff] || fallback;
    if (value === 0x1fffffff) return "none";
    const hex = (n) => n.toString(16).padStart(2, "0");
    return "#" + hex(value & 0xff) + hex((value >> 8) & 0xff) + hex((value >> 16) & 0xff);
  }

  function cssFont(font) {
    if (!font || typeof font !== "object") return DEFAULT_FONT;
    const height = Number(font.height || -11);
    const px = height < 0 ? -height : Math.floor((height * 7) / 8);
    const style = [].concat(font.style || []).join(" ");
    return (/italic/i.test(style) ? "italic " : "") + (/bold/i.test(style) ? "bold " : "") +
      Math.min(Math.max(px || 11, 1), 1000) + 'px "' +
      String(font.name || "MS Sans Serif").replace(/["\\;]/g, "") + '", ' +
      DEFAULT_FONT.replace(/^11px /, "");
  }

  function fontDecoration(font) {
    const style = [].concat((font && font.style) || []).join(" ");
    return [/underline/i.test(style) ? "underline" : "", /strike/i.test(style) ? "line-through" : ""]
      .filter(Boolean).join(" ");
  }

  // A caption as a control shows it: "&x" shows x, "&&" an ampersand (where it shows them so).
  const shown = (text, accel) => (accel === false ? String(text || "") : String(text || "").replace(/&(.)/g, "$1"));

  function text(g, x, y, content, look, color, anchor) {
    const t = el("text", { x, y, "dominant-baseline": "hanging", fill: color || look.ink }, g);
    t.style.font = look.font;
    t.style.whiteSpace = "pre";
    if (look.decoration) t.setAttribute("text-decoration", look.decoration);
    if (anchor) t.setAttribute("text-anchor", anchor);
    t.textContent = content;
    return t;
  }

  // A raised or sunken edge of two pixels around a rectangle, or of one.
  function edge(g, x, y, w, h, raised, single) {
    const light = raised ? HIGHLIGHT : SHADOW;
    const dark = raised ? DARK : HIGHLIGHT;
    el("path", { d: `M${x + 0.5},${y + h - 0.5}V${y + 0.5}H${x + w - 0.5}`, stroke: light, fill: "none" }, g);
    el("path", { d: `M${x + 0.5},${y + h - 0.5}H${x + w - 0.5}V${y + 0.5}`, stroke: dark, fill: "none" }, g);
    if (!single && w > 4 && h > 4) {
      const inner = raised ? FACE : DARK;
      el("path", { d: `M${x + w - 1.5},${y + 1.5}V${y + h - 1.5}H${x + 1.5}`, stroke: raised ? SHADOW : FACE, fill: "none" }, g);
      el("path", { d: `M${x + 1.5},${y + h - 1.5}V${y + 1.5}H${x + w - 1.5}`, stroke: inner, fill: "none" }, g);
    }
  }

  function scrollBar(g, x, y, w, h, vertical) {
    el("rect", { x, y, width: w, height: h, fill: "#e8e8e8" }, g);
    const side = vertical ? w : h;
    edge(g, x, y, vertical ? side : side, vertical ? side : side, true);
    edge(g, vertical ? x : x + w - side, vertical ? y + h - side : y, side, side, true);
  }

  // Draws one component into layer; returns the layer of what is drawn in it and the look it
  // hands on (font, text colour, background).
  function drawComponent(layer, c, parentLook, pictures) {
    const [x, y, w, h] = c.bounds;
    const s = c.style || {};
    const g = el("g", { "data-id": c.id, "data-kind": c.kind, "data-name": c.name }, layer);
    // The component's place, which the outline and the tests find it by.
    el("rect", { class: "bounds", x, y, width: w, height: h, fill: "none", stroke: "none" }, g);
    const own = c.font ? { font: cssFont(c.font), ink: cssColor(c.font.color, "#000"), decoration: fontDecoration(c.font) } : {};
    const look = Object.assign({}, parentLook, own);
    const windowed = WINDOW_KINDS.has(c.kind);
    const background = cssColor(c.color, windowed ? WINDOW : parentLook.background);
    look.background = background;
    const drawLook = c.enabled === false ? Object.assign({}, look, { ink: SHADOW }) : look;
    const accel = s.show_accel_char;
    const caption = shown(c.text, accel);
    const items = c.items || [];
    const line = measureText(look.font, "Ag")[1];
    const clip = "clip" + c.id;
    const cp = el("clipPath", { id: clip }, g);
    el("rect", { x, y, width: w, height: h }, cp);
    const inner = el("g", { "clip-path": `url(#${clip})` }, g);
    const fillRect = (color) => color && color !== "none" && el("rect", { x, y, width: w, height: h, fill: color }, inner);
    let pictureUrl;
    const pictureOf = () => (pictureUrl === undefined ? (pictureUrl = pictures(c.id)) : pictureUrl);
    const picture = (box) => {
      const found = pictureOf();
      if (!found) return false;
      const [px, py, pw, ph] = box || [x, y, w, h];
      const fit = s.stretch ? (s.proportional ? "xMidYMid meet" : "none") : s.center ? "xMidYMid meet" : "xMinYMin meet";
      if (found.cell) {
        // One image of a list: the cell of the picture that holds them all.
        const [cx, cy, cw, ch] = found.cell;
        const view = el("svg", { x: px, y: py, width: pw, height: ph, viewBox: `${cx} ${cy} ${cw} ${ch}`, overflow: "hidden" }, inner);
        el("image", { href: found.url, x: 0, y: 0 }, view);
      } else {
        el("image", { href: found.url, x: px, y: py, width: pw, height: ph, preserveAspectRatio: fit }, inner);
      }
      return true;
    };
    const aligned = (left, width) =>
      s.alignment === "taCenter" ? [left + width / 2, "middle"] : s.alignment === "taRightJustify" ? [left + width, "end"] : [left, undefined];
    const itemIndex = typeof s.item_index === "number" ? s.item_index : -1;
    const listLines = (list, left, top, step, marked) =>
      list.forEach((item, i) => {
        if (i === marked) el("rect", { x: x + 2, y: top + i * step, width: w - 4, height: step, fill: SYSTEM_COLORS[13] }, inner);
        text(inner, left, top + i * step, item, drawLook, i === marked ? "#fff" : undefined);
      });
    switch (c.kind) {
      case "label":
      case "static_text": {
        if (!c.transparent) fillRect(cssColor(c.color));
        const border = s.border_style === "sbsSunken" ? 2 : s.border_style === "sbsSingle" ? 1 : 0;
        if (border) edge(inner, x, y, w, h, false, border === 1);
        const lines = caption.split(/\r?\n/);
        const height = lines.length * line;
        const top = s.layout === "tlCenter" ? y + (h - height) / 2 : s.layout === "tlBottom" ? y + h - height : y + border;
        const [left, anchor] = aligned(x + border, w - 2 * border);
        lines.forEach((l, i) => text(inner, left, top + i * line, l, drawLook, undefined, anchor));
        break;
      }
      case "button":
      case "bit_button":
      case "speed_button": {
        fillRect(cssColor(c.color, FACE));
        const down = s.down === true;
        if (!(s.flat && !down)) edge(inner, x, y, w, h, !down);
        if (s.default) el("rect", { x: x + 0.5, y: y + 0.5, width: w - 1, height: h - 1, fill: "none", stroke: "#000" }, inner);
        let textLeft = x + w / 2;
        if (c.kind !== "button") {
          const glyph = Math.min(h - 6, 32);
          if (picture([caption ? x + 6 : x + (w - glyph) / 2, y + (h - glyph) / 2, glyph, glyph]) && caption) textLeft += glyph / 2;
        }
        text(inner, textLeft, y + (h - line) / 2, caption, drawLook, undefined, "middle");
        break;
      }
      case "tool_button": {
        const style = s.style || "tbsButton";
        if (style === "tbsSeparator" || style === "tbsDivider") {
          if (style === "tbsDivider") edge(inner, x + w / 2 - 1, y, 2, h, false, true);
          break;
        }
        if (s.down) edge(inner, x, y, w, h, false, true);
        else if (!s.flat) edge(inner, x, y, w, h, true, true);
        const image = pictureOf();
        const [iw, ih] = image && image.cell ? [image.cell[2], image.cell[3]] : [16, 16];
        if (!image) text(inner, x + w / 2, y + (h - line) / 2, caption, drawLook, undefined, "middle");
        else picture([x + (w - iw) / 2, y + (s.show_captions ? 3 : (h - ih) / 2), iw, ih]);
        if (s.show_captions && pictureOf()) text(inner, x + w / 2, y + h - line - 2, caption, drawLook, undefined, "middle");
        break;
      }
      case "edit":
      case "combo_box": {
        fillRect(background);
        if (s.border !== false) edge(inner, x, y, w, h, false);
        let content = caption;
        if (c.kind === "combo_box" && itemIndex >= 0 && items[itemIndex] !== undefined) content = items[itemIndex];
        if (s.password) content = "\u25cf".repeat(content.length);
        text(inner, x + 4, y + (h - line) / 2, content, drawLook);
        if (c.kind === "combo_box" && s.style !== "csSimple") {
          el("rect", { x: x + w - 18, y: y + 2, width: 16, height: h - 4, fill: FACE }, inner);
          edge(inner, x + w - 18, y + 2, 16, h - 4, true);
          el("path", { d: `M${x + w - 14},${y + h / 2 - 2}h8l-4,4z`, fill: "#000" }, inner);
        }
        break;
      }
      case "memo":
      case "list_box":
      case "check_list_box":
      case "tree_view": {
        fillRect(background);
        if (s.border !== false) edge(inner, x, y, w, h, false);
        const step = c.kind === "list_box" && s.item_height ? s.item_height : line + 1;
        const marked = c.kind === "memo" || c.kind === "tree_view" ? -1 : itemIndex;
        const indent = c.kind === "check_list_box" ? 18 : c.kind === "tree_view" ? 8 : 3;
        listLines(c.kind === "memo" && !items.length ? caption.split(/\r?\n/) : items, x + indent, y + 3, step, marked);
        if (c.kind === "check_list_box")
          items.forEach((_, i) => el("rect", { x: x + 4.5, y: y + 4.5 + i * step, width: 10, height: 10, fill: WINDOW, stroke: SHADOW }, inner));
        const bars = s.scroll_bars || "ssNone";
        if (bars === "ssVertical" || bars === "ssBoth") scrollBar(inner, x + w - 18, y + 2, 16, h - 4, true);
        if (bars === "ssHorizontal" || bars === "ssBoth") scrollBar(inner, x + 2, y + h - 18, w - 4, 16, false);
        break;
      }
      case "check_box":
      case "radio_button": {
        fillRect(cssColor(c.color));
        const top = y + (h - 13) / 2;
        const left = s.alignment === "taLeftJustify" ? x + w - 13 : x;
        const checked = c.kind === "check_box" ? s.state === "cbChecked" || s.state === "cbGrayed" : s.checked === true;
        if (c.kind === "check_box") {
          el("rect", { x: left + 0.5, y: top + 0.5, width: 12, height: 12, fill: s.state === "cbGrayed" ? FACE : WINDOW, stroke: SHADOW }, inner);
          if (checked) el("path", { d: `M${left + 3},${top + 6}l3,3l5,-6`, stroke: s.state === "cbGrayed" ? SHADOW : "#000", "stroke-width": 2, fill: "none" }, inner);
        } else {
          el("circle", { cx: left + 6.5, cy: top + 6.5, r: 6, fill: WINDOW, stroke: SHADOW }, inner);
          if (checked) el("circle", { cx: left + 6.5, cy: top + 6.5, r: 2.5, fill: "#000" }, inner);
        }
        text(inner, left === x ? x + 17 : x, y + (h - line) / 2, caption, drawLook);
        break;
      }
      case "group_box":
      case "radio_group": {
        fillRect(cssColor(c.color));
        const top = y + line / 2;
        el("rect", { x: x + 0.5, y: top + 0.5, width: w - 2, height: h - line / 2 - 2, fill: "none", stroke: SHADOW }, inner);
        el("rect", { x: x + 1.5, y: top + 1.5, width: w - 2, height: h - line / 2 - 2, fill: "none", stroke: HIGHLIGHT }, inner);
        if (caption) {
          const width = measureText(look.font, caption)[0];
          el("rect", { x: x + 6, y, width: width + 4, height: line, fill: background || FACE }, inner);
          text(inner, x + 8, y, caption, drawLook);
        }
        if (c.kind === "radio_group" && items.length) {
          const columns = Math.max(1, s.columns || 1);
          const rows = Math.ceil(items.length / columns);
          const step = (h - line - 4) / rows;
          const columnWidth = (w - 8) / columns;
          items.forEach((item, i) => {
            const left = x + 8 + Math.floor(i / rows) * columnWidth;
            const cy = y + line + 2 + step * (i % rows) + step / 2;
            el("circle", { cx: left + 6.5, cy, r: 6, fill: WINDOW, stroke: SHADOW }, inner);
            if (itemIndex === i) el("circle", { cx: left + 6.5, cy, r: 2.5, fill: "#000" }, inner);
            text(inner, left + 17, cy - line / 2, shown(item), drawLook);
          });
        }
        break;
      }
      case "panel": {
        fillRect(cssColor(c.color, parentLook.background || FACE));
        const outer = s.bevel_outer || "bvRaised";
        const innerCut = s.bevel_inner || "bvNone";
        if (outer === "bvRaised" || outer === "bvLowered") edge(inner, x, y, w, h, outer === "bvRaised", true);
        const width = (outer !== "bvNone" ? 1 : 0) + (s.border_width || 0);
        if (innerCut === "bvRaised" || innerCut === "bvLowered")
          edge(inner, x + width, y + width, w - 2 * width, h - 2 * width, innerCut === "bvRaised", true);
        const [left, anchor] = s.alignment ? aligned(x + 2, w - 4) : [x + w / 2, "middle"];
        text(inner, left, y + (h - line) / 2, caption, drawLook, undefined, anchor);
        break;
      }
      case "status_bar": {
        fillRect(cssColor(c.color, FACE));
        let left = x;
        const widths = c.item_widths || [];
        items.forEach((item, i) => {
          const width = i === items.length - 1 ? x + w - left : widths[i] > 0 ? widths[i] : Math.floor(w / items.length);
          edge(inner, left, y + 2, width - 2, h - 2, false, true);
          text(inner, left + 3, y + 2 + (h - 2 - line) / 2, item, drawLook);
          left += width;
        });
        if (!items.length) text(inner, x + 3, y + (h - line) / 2, caption, drawLook);
        break;
      }
      case "tool_bar":
      case "container":
      case "splitter":
        fillRect(cssColor(c.color, FACE));
        break;
      case "scroll_box":
        fillRect(cssColor(c.color));
        if (s.border !== false) edge(inner, x, y, w, h, false);
        break;
      case "bevel": {
        const raised = s.style === "bsRaised";
        const shape = s.shape || "bsBox";
        if (shape === "bsBox") edge(inner, x, y, w, h, raised, true);
        else if (shape === "bsFrame") {
          el("rect", { x: x + 0.5, y: y + 0.5, width: w - 2, height: h - 2, fill: "none", stroke: raised ? HIGHLIGHT : SHADOW }, inner);
          el("rect", { x: x + 1.5, y: y + 1.5, width: w - 2, height: h - 2, fill: "none", stroke: raised ? SHADOW : HIGHLIGHT }, inner);
        } else if (shape !== "bsSpacer") {
          const lines = { bsTopLine: [x, y, w, 0], bsBottomLine: [x, y + h - 2, w, 0], bsLeftLine: [x, y, 0, h], bsRightLine: [x + w - 2, y, 0, h] }[shape];
          const [lx, ly, lw, lh] = lines;
          el("path", { d: `M${lx + 0.5},${ly + 0.5}l${lw},${lh}`, stroke: raised ? HIGHLIGHT : SHADOW }, inner);
          el("path", { d: `M${lx + (lh ? 1.5 : 0.5)},${ly + (lw ? 1.5 : 0.5)}l${lw},${lh}`, stroke: raised ? SHADOW : HIGHLIGHT }, inner);
        }
        break;
      }
      case "shape": {
        const pen = s.pen_width || 1;
        const square = s.shape === "stSquare" || s.shape === "stRoundSquare" || s.shape === "stCircle";
        const side = Math.min(w, h);
        const [sx, sy, sw, sh] = square ? [x + (w - side) / 2, y + (h - side) / 2, side, side] : [x, y, w, h];
        const attributes = {
          fill: s.clear_brush ? "none" : cssColor(s.brush, "#fff"),
          stroke: s.clear_pen ? "none" : cssColor(s.pen, "#000"), "stroke-width": pen,
        };
        if (s.shape === "stEllipse" || s.shape === "stCircle")
          el("ellipse", Object.assign({ cx: sx + sw / 2, cy: sy + sh / 2, rx: Math.max(0, sw / 2 - pen / 2), ry: Math.max(0, sh / 2 - pen / 2) }, attributes), inner);
        else {
          const round = s.shape === "stRoundRect" || s.shape === "stRoundSquare" ? Math.min(sw, sh) / 4 : 0;
          el("rect", Object.assign({ x: sx + pen / 2, y: sy + pen / 2, width: Math.max(0, sw - pen), height: Math.max(0, sh - pen), rx: round }, attributes), inner);
        }
        break;
      }
      case "image":
      case "paint_box":
        if (!picture() && c.kind === "paint_box")
          el("rect", { x: x + 0.5, y: y + 0.5, width: w - 1, height: h - 1, fill: "none", stroke: SHADOW, "stroke-dasharray": "3,2" }, inner);
        break;
      case "page_control":
      case "tab_control": {
        fillRect(cssColor(c.color, FACE));
        const tabHeight = items.length ? line + 6 : 0;
        const bottom = s.tab_position === "tpBottom";
        edge(inner, x, bottom ? y : y + tabHeight, w, h - tabHeight, true);
        const active = typeof s.tab_index === "number" ? s.tab_index : 0;
        let left = x + 2;
        items.forEach((item, i) => {
          const label = shown(item);
          const width = measureText(look.font, label)[0] + 12;
          const top = bottom ? y + h - tabHeight : y;
          el("rect", { x: left + 0.5, y: top + (i === active ? 0.5 : 2.5), width, height: tabHeight - (i === active ? 0 : 2), fill: FACE, stroke: SHADOW }, inner);
          text(inner, left + 6, top + 3, label, drawLook);
          left += width;
        });
        break;
      }
      case "page":
        fillRect(cssColor(c.color, FACE));
        break;
      case "list_view": {
        fillRect(background);
        edge(inner, x, y, w, h, false);
        if (s.view_style !== "vsReport" && s.view_style !== undefined) break;
        if (s.column_headers === false) break;
        let left = x + 2;
        const widths = c.item_widths || [];
        items.forEach((item, i) => {
          const width = widths[i] > 0 ? widths[i] : 50;
          el("rect", { x: left, y: y + 2, width, height: line + 4, fill: FACE }, inner);
          edge(inner, left, y + 2, width, line + 4, true, true);
          text(inner, left + 4, y + 4, item, drawLook);
          left += width;
        });
        break;
      }
      case "grid": {
        fillRect(background);
        edge(inner, x, y, w, h, false);
        const [cw, rh] = s.cell || [64, 24];
        const lineWidth = typeof s.line_width === "number" ? s.line_width : 1;
        const [fixedColumns, fixedRows] = s.fixed || [1, 1];
        const [columns, rows] = s.cells_shown || [Math.ceil(w / (cw + 1)), Math.ceil(h / (rh + 1))];
        for (let col = 0; col < columns; col++)
          for (let row = 0; row < rows; row++) {
            const cx = x + 2 + col * (cw + lineWidth);
            const cy = y + 2 + row * (rh + lineWidth);
            if (col < fixedColumns || row < fixedRows) {
              el("rect", { x: cx, y: cy, width: cw, height: rh, fill: FACE }, inner);
              edge(inner, cx, cy, cw, rh, true, true);
            } else if (lineWidth) {
              el("rect", { x: cx - 0.5, y: cy - 0.5, width: cw + lineWidth, height: rh + lineWidth, fill: "none", stroke: SHADOW, "stroke-width": lineWidth }, inner);
            }
          }
        break;
      }
      case "progress_bar":
      case "track_bar": {
        const [min, max] = s.range || [0, 100];
        const position = typeof s.position === "number" ? s.position : min;
        const part = max > min ? (Math.min(Math.max(position, min), max) - min) / (max - min) : 0;
        if (c.kind === "progress_bar") {
          fillRect(FACE);
          edge(inner, x, y, w, h, false, true);
          if (s.vertical) el("rect", { x: x + 2, y: y + 2 + (h - 4) * (1 - part), width: w - 4, height: (h - 4) * part, fill: SYSTEM_COLORS[13] }, inner);
          else el("rect", { x: x + 2, y: y + 2, width: (w - 4) * part, height: h - 4, fill: SYSTEM_COLORS[13] }, inner);
        } else if (s.vertical) {
          el("rect", { x: x + w / 2 - 2, y: y + 8, width: 4, height: h - 16, fill: WINDOW, stroke: SHADOW }, inner);
          const ty = y + 8 + (h - 27) * part;
          el("rect", { x: x + w / 2 - 10, y: ty, width: 20, height: 11, fill: FACE }, inner);
          edge(inner, x + w / 2 - 10, ty, 20, 11, true);
        } else {
          el("rect", { x: x + 8, y: y + h / 2 - 2, width: w - 16, height: 4, fill: WINDOW, stroke: SHADOW }, inner);
          const tx = x + 8 + (w - 27) * part;
          el("rect", { x: tx, y: y + h / 2 - 10, width: 11, height: 20, fill: FACE }, inner);
          edge(inner, tx, y + h / 2 - 10, 11, 20, true);
          if (s.ticks !== false && max > min) {
            const frequency = Math.max(1, s.frequency || 1);
            for (let v = min; v <= max && (v - min) / frequency < 200; v += frequency)
              el("path", { d: `M${x + 13.5 + ((w - 27) * (v - min)) / (max - min)},${y + h / 2 + 12}v4`, stroke: "#000" }, inner);
          }
        }
        break;
      }
      case "up_down":
        fillRect(FACE);
        if (s.vertical === false) {
          edge(inner, x, y, w / 2, h, true);
          edge(inner, x + w / 2, y, w / 2, h, true);
        } else {
          edge(inner, x, y, w, h / 2, true);
          edge(inner, x, y + h / 2, w, h / 2, true);
        }
        break;
      default: // a frame for a class the preview does not know
        el("rect", { x: x + 0.5, y: y + 0.5, width: w - 1, height: h - 1, fill: "none", stroke: SHADOW, "stroke-dasharray": "4,2" }, inner);
        text(inner, x + 3, y + 3, c.text || c.name + ": " + c["class"], look, SHADOW);
        break;
    }
    if (c.outline) el("rect", { x: x + 0.5, y: y + 0.5, width: w - 1, height: h - 1, fill: "none", stroke: "#000" }, g);
    // What is drawn in it stays within it.
    return { layer: el("g", { class: "children", "clip-path": `url(#${clip})` }, g), look };
  }

  // The form's main menu bar: its items' captions (or the menu's name where the scene gives
  // no items).
  function drawMenuBar(svg, form, x, y, width, look) {
    const items = form.menu_items ? form.menu_items.map((m) => shown(m.caption)) : [form.menu];
    let left = x + 6;
    for (const item of items) {
      if (item === "-") continue;
      text(svg, left, y + 3, item, look, undefined);
      left += measureText(look.font, item)[0] + 14;
      if (left > x + width) break;
    }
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
    // The picture a component draws, and where it is one image of several, that image's cell.
    const pictures = (id) => {
      const type = core._vorlith_picture(id);
      if (!type) return null;
      const url = URL.createObjectURL(new Blob([result()], { type: PICTURE_TYPES[type] }));
      pictureUrls.push(url);
      let cell = null;
      if (core._vorlith_picture_cell) {
        const at = core._vorlith_picture_cell();
        const view = new DataView(core.HEAPU8.buffer, at, 16);
        cell = [0, 4, 8, 12].map((offset) => view.getInt32(offset, true));
        if (!cell[2]) cell = null;
      }
      return { url, cell };
    };
    const svg = el("svg", { xmlns: SVG, width, height, viewBox: `0 0 ${width} ${height}`, id: "preview-svg" });
    el("rect", { x: 0, y: 0, width, height, fill: FACE }, svg);
    if (border) edge(svg, 0, 0, width, height, true);
    const menuLook = { font: DEFAULT_FONT, ink: "#000" };
    if (titleHeight) {
      el("rect", { x: border, y: border, width: cw, height: titleHeight - 2, fill: SYSTEM_COLORS[2] }, svg);
      const icon = pictures(0);
      if (icon) el("image", { href: icon.url, x: border + 2, y: border + 1, width: 16, height: 16 }, svg);
      text(svg, border + (icon ? 21 : 4), border + 3, form.caption, { font: "bold " + DEFAULT_FONT }, "#fff");
    }
    if (menuHeight) drawMenuBar(svg, form, border, border + titleHeight, cw, menuLook);
    const client = el("g", { id: "client", transform: `translate(${border},${border + titleHeight + menuHeight})` }, svg);
    const formLook = {
      font: cssFont(form.font), ink: cssColor(form.font && form.font.color, "#000"),
      decoration: fontDecoration(form.font), background: cssColor(form.color, FACE),
    };
    el("rect", { x: 0, y: 0, width: cw, height: ch, fill: formLook.background }, client);
    const areas = new Map();
    for (const c of scene.components) {
      if (c.drawn === false || !c.bounds || c.visible === false) continue;
      const parent = (c.parent !== null && areas.get(c.parent)) || { layer: client, look: formLook };
      areas.set(c.id, drawComponent(parent.layer, c, parent.look, pictures));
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
