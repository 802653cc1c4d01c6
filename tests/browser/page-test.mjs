// The page in headless chromium: every form of the sample opened through ?file=&form=, its text
// on the page held to the companion's bytes (and Save text's file to them byte for byte), the
// SVG's components held to the scene's JSON, the page as one file opened with file:// and a
// file picked, and no request leaving the page for anything but its own files.
//   node page-test.mjs SITE SAMPLE DUMP [PICTURE]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const [site, sample, dump, picture] = process.argv.slice(2);
if (!dump) {
  console.error("usage: node page-test.mjs SITE SAMPLE DUMP [PICTURE]");
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), "vorlith-page-"));
const failures = [];
const fail = (what) => {
  failures.push(what);
  console.error("FAIL: " + what);
};
const decode = (bytes) => new TextDecoder("windows-1252").decode(bytes);

// The site and the sample, on one origin of this machine.
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
  const file = name === "/sample-forms.dll" ? sample : path.join(site, name === "/" ? "index.html" : name);
  if (!path.resolve(file).startsWith(path.resolve(site)) && file !== sample) {
    response.writeHead(403).end();
    return;
  }
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" }).end(data);
  });
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const root = process.getuid && process.getuid() === 0;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  ignoreDefaultArgs: true,
  pipe: true,
  args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${fs.mkdtempSync(path.join(work, "profile-"))}`,
    ...(root ? ["--no-sandbox"] : [])],
});

// Every request a page makes, to tell those that leave it.
const requests = [];
async function newPage() {
  const page = await browser.newPage();
  page.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => fail("the page raised: " + error.message));
  await page.setViewport({ width: 1180, height: 760 });
  return page;
}
const ready = (page) => page.waitForSelector("body[data-ready]", { timeout: 30000 });

try {
  const forms = execFileSync(dump, ["--list", "--forms", sample], { encoding: "latin1" })
    .split("\n").filter(Boolean);
  if (forms.length < 3) fail("the sample lists " + forms.length + " forms");
  const downloads = fs.mkdtempSync(path.join(work, "downloads-"));

  for (const form of forms) {
    const expected = execFileSync(dump, [sample, form]);
    const page = await newPage();
    await page.goto(`${origin}/?file=/sample-forms.dll&form=${encodeURIComponent(form)}`);
    await ready(page);
    const text = await page.$eval("#form-text", (e) => e.textContent);
    if (text !== decode(expected)) fail(`${form}: the page's text is not the companion's`);

    // Save text writes the exact bytes.
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await page.click("#save-text");
    const saved = path.join(downloads, form + ".txt");
    for (let i = 0; i < 300 && !fs.existsSync(saved); i++) await new Promise((r) => setTimeout(r, 100));
    if (!fs.existsSync(saved) || !fs.readFileSync(saved).equals(expected))
      fail(`${form}: Save text did not write the companion's bytes`);

    // Each component the scene draws is drawn once, as its kind, at its bounds; nothing else is.
    const check = await page.evaluate(() => {
      const { core, names } = window.vorlith;
      const index = names().findIndex((n) => n.name === document.getElementById("form-name").textContent);
      core._vorlith_scene(index);
      const at = core._vorlith_result();
      const scene = JSON.parse(new TextDecoder().decode(core.HEAPU8.slice(at, at + core._vorlith_result_size())));
      const drawn = {};
      for (const g of document.querySelectorAll("#preview-svg g[data-id]")) {
        const r = g.querySelector(":scope > rect.bounds");
        drawn[g.dataset.id] = { kind: g.dataset.kind, name: g.dataset.name, count: (drawn[g.dataset.id]?.count || 0) + 1,
          bounds: ["x", "y", "width", "height"].map((a) => Number(r.getAttribute(a))) };
      }
      const svg = document.getElementById("preview-svg");
      return { scene, drawn, pictures: svg.querySelectorAll("image").length,
        client: document.querySelector("#client > rect").getAttribute("width") + "x" +
          document.querySelector("#client > rect").getAttribute("height") };
    });
    const wanted = check.scene.components.filter((c) => c.drawn !== false && c.bounds && c.visible !== false);
    if (!wanted.length) fail(`${form}: the scene draws nothing`);
    if (check.client !== check.scene.form.client.join("x")) fail(`${form}: the client area is ${check.client}`);
    for (const c of wanted) {
      const d = check.drawn[c.id];
      if (!d) fail(`${form}: ${c.name} (${c.id}) is not drawn`);
      else if (d.count !== 1 || d.kind !== c.kind || d.name !== c.name || d.bounds.join() !== c.bounds.join())
        fail(`${form}: ${c.name} is drawn as ${JSON.stringify(d)}, the scene says ${c.kind} at ${c.bounds}`);
    }
    if (Object.keys(check.drawn).length !== wanted.length)
      fail(`${form}: ${Object.keys(check.drawn).length} components drawn, the scene has ${wanted.length}`);
    if (form === "TSETTINGSFORM") {
      if (!check.pictures) fail("TSETTINGSFORM: no picture is drawn");
      if (picture) await page.screenshot({ path: picture });
    }
    console.log(`${form}: text ${expected.length} bytes as the companion's, ${wanted.length} components as the scene's`);
    await page.close();
  }

  // The page as one file from a disk: the sample picked, a form shown with a double click, a
  // word found in it.
  const page = await newPage();
  await page.goto(pathToFileURL(path.resolve(site, "vorlith.html")).href);
  await ready(page);
  const input = await page.$("#file-input");
  await input.uploadFile(sample);
  await page.waitForSelector("#names li");
  const form = forms[forms.length - 1];
  const item = await page.$$eval("#names li", (items, name) => items.findIndex((li) => li.textContent === name), form);
  await (await page.$$("#names li"))[item].click({ count: 2 });
  await page.waitForFunction((name) => document.getElementById("form-name").textContent === name, {}, form);
  const text = await page.$eval("#form-text", (e) => e.textContent);
  if (text !== decode(execFileSync(dump, [sample, form]))) fail(`file://: ${form}'s text is not the companion's`);
  await page.type("#find", "object");
  const found = await page.$$eval("#form-text mark", (marks) => marks.length);
  const objects = text.toLowerCase().split("object").length - 1;
  if (found !== objects) fail(`file://: find marks ${found} of ${objects} matches`);
  if (!(await page.$("#preview-svg"))) fail("file://: no preview is drawn");
  console.log(`file://: ${form} picked and shown, ${found} matches found`);
  await page.close();

  const own = (url) => url.startsWith(origin + "/") || url.startsWith("blob:") || url.startsWith("data:") ||
    url === pathToFileURL(path.resolve(site, "vorlith.html")).href;
  const away = requests.filter((url) => !own(url));
  if (away.length) fail("requests left the page: " + away.join(", "));
  console.log(`${requests.length} requests, none beyond the page's own files`);
} catch (error) {
  fail(String(error && error.stack || error));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
  console.error(failures.length + " failures");
  process.exit(1);
}
console.log("the page passed");
