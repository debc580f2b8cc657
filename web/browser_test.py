#!/usr/bin/python3
"""The browser build in headless Chromium, driven over the DevTools protocol, at a phone's size.

    web/browser_test.py SITE_DIR [--shots DIR] [--chromium PATH] [--figures]

Serves a copy of SITE_DIR on 127.0.0.1 and runs the steps listed in STEPS, in order, each a
function of one Session (the browser, the page's address, the figures). In short: the server's
validators and encodings; a first visit on a slow phone link draws the menu and installs the
offline copy; Chromium's installability check passes; a second visit is answered by the offline
copy or with 304s; with no network the game starts and a level plays (a tap on START, a drag
that steers, a hit on the gunner that vibrates, the frame rate at pixel ratio 3 under the pixel
budget, a lost WebGL context that the battle survives, a hidden tab and the back gesture that
pause); a context never given back offers a reload; a bot plays a level to its end without the
network; progress survives a reload and persistent storage was asked for; a damaged save is
kept aside and the player is told; back twice leaves; a new build served is announced and
taken; the loading bar fills on a slow connection; bad page arguments, a browser without the
WebAssembly features or without WebGL 2 get a message before anything large is downloaded; a
landscape phone; nothing reached the console as an error. Prints figures and writes
screenshots to --shots; --figures also measures the frame rate at pixel ratios 1, 2 and 3 with
and without the budget. Exits non-zero on the first failed check.

A new check is a function decorated with @step, placed where it belongs in the order."""
import argparse
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket  # Debian's python3-websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve  # noqa: E402

WIDTH, HEIGHT, SCALE = 390, 844, 3  # a phone's CSS size and pixel ratio
PHONE_LINK = dict(latency=150, downloadThroughput=1_600_000 // 8, uploadThroughput=750_000 // 8)  # bytes/s


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


# --- PNG (8-bit RGB/RGBA, as Chromium writes them) ---------------------------------------------

def decode_png(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "a screenshot is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check(depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return Image(width, height, channels, rows)


class Image:
    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self.rows = width, height, channels, rows

    def pixel(self, x, y):
        o = x * self.channels
        return tuple(self.rows[y][o:o + 3])

    def colours(self, step=4):
        return {self.pixel(x, y) for y in range(0, self.height, step) for x in range(0, self.width, step)}

    def changed_share(self, other, box=None, step=2):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        total = changed = 0
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                total += 1
                a, b = self.pixel(x, y), other.pixel(x, y)
                changed += max(abs(a[i] - b[i]) for i in range(3)) > 24
        return changed / max(total, 1)


# --- DevTools --------------------------------------------------------------------------------

class Browser:
    def __init__(self, chromium, profile):
        flags = [chromium, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--remote-debugging-port=0", "--user-data-dir=" + profile, "--no-first-run",
                 "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-quic", "--disable-extensions", "--mute-audio",
                 "--autoplay-policy=user-gesture-required", f"--window-size={WIDTH},{HEIGHT}", "about:blank"]
        # Chromium refuses to start as root with its sandbox on; users run it without root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(1, "--no-sandbox")
        # Its own log goes to a file (a pipe nobody reads would fill up and stall it).
        self.log_path = os.path.join(profile, "chromium.log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(flags, stdout=subprocess.DEVNULL, stderr=self.log)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 60
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            check(self.process.poll() is None,
                  "Chromium exited at start: " + open(self.log_path, errors="replace").read()[-800:])
            check(time.time() < deadline, "Chromium did not open its DevTools port within 60 s")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.warnings = []
        self.loads = 0
        self.requests = {}  # DevTools request id -> what the page fetched and how it was answered
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(domain + ".enable")

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def _event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.exceptionThrown":
            d = params["exceptionDetails"]
            self.errors.append("uncaught: " + d.get("exception", {}).get("description", d.get("text", "?")))
        elif method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            if params["type"] == "error":
                self.errors.append("console.error: " + text)
            elif params["type"] == "warning":
                self.warnings.append(text)
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            entry = params["entry"]
            # The server answers the blank page of the storage check with 404 on purpose.
            if "/blank" not in entry.get("url", ""):
                self.errors.append("browser: " + entry["text"] + " " + entry.get("url", ""))
        elif method == "Page.loadEventFired":
            self.loads += 1
        elif method == "Network.requestWillBeSent":
            self.requests[params["requestId"]] = {"url": params["request"]["url"], "bytes": 0, "status": None,
                                                  "worker": False, "cache": False}
        elif method == "Network.responseReceived" and params["requestId"] in self.requests:
            r, response = self.requests[params["requestId"]], params["response"]
            r["status"] = response.get("status")
            r["worker"] = bool(response.get("fromServiceWorker"))
            r["cache"] = r["cache"] or bool(response.get("fromDiskCache") or response.get("fromPrefetchCache"))
        elif method == "Network.requestServedFromCache" and params["requestId"] in self.requests:
            self.requests[params["requestId"]]["cache"] = True
        elif method == "Network.loadingFinished" and params["requestId"] in self.requests:
            self.requests[params["requestId"]]["bytes"] = params.get("encodedDataLength", 0)

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise Failed(f"{method}: {message['error']}")
                return message.get("result", {})
            self._event(message)

    def pump(self, seconds):
        """Lets the page run, reading events meanwhile."""
        end = time.time() + seconds
        while time.time() < end:
            self.ws.settimeout(max(0.01, end - time.time()))
            try:
                self._event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(60)

    def js(self, expression, await_promise=False):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise Failed(f"page script failed: {expression[:80]}: {r['exceptionDetails'].get('text')} "
                         f"{r['exceptionDetails'].get('exception', {}).get('description', '')}")
        return r["result"].get("value")

    def wait_for(self, expression, what, timeout=30, await_promise=False):
        end = time.time() + timeout
        last_error = ""
        while time.time() < end:
            try:
                value = self.js(expression, await_promise)
            except Failed as e:  # a page on its way in or out has no context to ask
                value, last_error = None, f"; last: {e}"
            if value:
                return value
            self.pump(0.1)
        raise Failed(f"{what} (waited {timeout} s for {expression}{last_error})")

    def screenshot(self, path, full=False):
        """In CSS pixels (quick to read back), or at the device's pixels with full=True."""
        params = {} if full else {"clip": {"x": 0, "y": 0, "width": self.js("innerWidth"),
                                           "height": self.js("innerHeight"), "scale": 1 / self.js("devicePixelRatio")}}
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png", **params)["data"])
        with open(path, "wb") as f:
            f.write(data)
        return None if full else decode_png(data)

    def touch(self, kind, points):
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def goto(self, url):
        loads = self.loads
        self.call("Page.navigate", url=url)
        end = time.time() + 30
        while self.loads == loads:
            check(time.time() < end, "the page did not load: " + url)
            self.pump(0.05)


def state(browser):
    return json.loads(browser.js("UTF8ToString(Module._BreachlineWebState())"))


MENU_UP = "typeof Module === 'object' && Module.breachlineMenuAt !== undefined"
SAVE_SETTLED = "Module.breachlineSaveSettled()"
AUDIO = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
ON_PAGE = "JSON.parse(UTF8ToString(Module._BreachlineWebState())).page === %s"
FPS = ("new Promise(r => { let n = 0; const t0 = performance.now();"
       " function f() { ++n; if (performance.now() - t0 < %d) requestAnimationFrame(f);"
       " else r(n * 1000 / (performance.now() - t0)); } requestAnimationFrame(f); })")


class Session:
    """What the steps share: the browser, the page's address, the served folder, the figures."""

    def __init__(self, browser, url, site, shots, full_figures):
        self.browser, self.url, self.site, self.shots = browser, url, site, shots
        self.full_figures = full_figures
        self.figures = {}
        self.menu = None  # the menu's screenshot

    def shot(self, name, full=False):
        return self.browser.screenshot(os.path.join(self.shots, name + ".png"), full)

    def link(self, conditions=None):
        """The network as a phone's (PHONE_LINK), offline ("offline") or unthrottled (None)."""
        if conditions == "offline":
            params = dict(offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        else:
            params = dict(offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
            params.update(conditions or {})
        self.browser.call("Network.emulateNetworkConditions", **params)

    def load_to_menu(self, what, timeout=60):
        """Loads the page; the wall-clock time to the menu in ms, and what the page fetched."""
        self.browser.requests = {}
        started = time.time()
        self.browser.goto(self.url)
        self.browser.wait_for(MENU_UP, f"the main menu did not come up ({what})", timeout=timeout)
        return round((time.time() - started) * 1000), list(self.browser.requests.values())

    def to_css(self, point):
        """A point in the game's canvas pixels, in the page's CSS pixels (where touches land)."""
        canvas = self.browser.js("Module.canvas.width")
        return point[0] * WIDTH / canvas, point[1] * WIDTH / canvas

    def tap(self, x, y):
        self.browser.touch("touchStart", [(x, y)])
        self.browser.pump(0.1)
        self.browser.touch("touchEnd", [])

    def start_battle(self):
        self.browser.pump(0.5)
        self.tap(*self.to_css(state(self.browser)["startButton"]))
        self.browser.wait_for(ON_PAGE % "'hud'", "the tap on START did not open the battle")

    def fps(self, ms=2000):
        return round(self.browser.js(FPS % ms, await_promise=True), 1)


STEPS = []


def step(fn):
    STEPS.append(fn)
    return fn


def request(url, headers=None):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, headers=headers or {})) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


@step
def server_validators_and_encodings(t):
    version = open(os.path.join(t.site, "version")).read().strip()
    wasm = f"{t.url}breachline.{version}.wasm"
    raw = os.path.getsize(os.path.join(t.site, f"breachline.{version}.wasm"))
    status, h, body = request(wasm, {"Accept-Encoding": "gzip, deflate, br"})
    check(status == 200 and h["Content-Encoding"] == "br", f"the module is not sent with brotli: {status} {dict(h)}")
    check(h["Vary"] == "Accept-Encoding", "no Vary: Accept-Encoding on a compressed file")
    check("immutable" in h["Cache-Control"] and "max-age=31536000" in h["Cache-Control"],
          f"the versioned module is not cached for good: {h['Cache-Control']}")
    br_tag = h["ETag"]
    status, h, body = request(wasm, {"Accept-Encoding": "gzip"})
    check(h["Content-Encoding"] == "gzip" and h["ETag"] != br_tag, "gzip copy missing or sharing brotli's ETag")
    status, h, body = request(wasm, {"Accept-Encoding": "br;q=0, identity"})
    check(h["Content-Encoding"] is None and len(body) == raw, "br;q=0 still got a compressed module")
    for validator in ({"If-None-Match": br_tag, "Accept-Encoding": "br"},
                      {"If-Modified-Since": h["Last-Modified"], "Accept-Encoding": "identity"}):
        status, h2, body = request(wasm, validator)
        check(status == 304 and not body, f"{validator} did not get 304 Not Modified ({status})")
    status, h, _ = request(t.url, {"Accept-Encoding": "br"})
    check(status == 200 and h["Cache-Control"] == "no-cache" and h["ETag"], "the page is not revalidated each load")
    status, h, _ = request(t.url + "manifest.webmanifest")
    check(h["Content-Type"] == "application/manifest+json", f"the manifest is sent as {h['Content-Type']}")


@step
def first_visit_on_a_phone_link(t):
    b = t.browser
    b.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=SCALE, mobile=True)
    b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    t.link(PHONE_LINK)
    ms, fetched = t.load_to_menu("first visit, phone link", timeout=120)
    t.figures["cold load to menu, 1.6 Mbit/s, 150 ms (wall clock), ms"] = ms
    t.figures["first visit: bytes the page downloaded"] = sum(r["bytes"] for r in fetched)
    check(b.js("document.getElementById('loading').classList.contains('hidden')"),
          "the loading screen is still up once the menu is")
    canvas, ratio = b.js("[Module.canvas.width, Module.canvas.height]"), b.js("devicePixelRatio")
    check(canvas == [WIDTH * 2, HEIGHT * 2], f"the canvas is {canvas} at pixel ratio {ratio}, not capped at 2")
    b.pump(1.0)
    s = state(b)
    check(s["page"] == "menu", f"the top page is {s['page']}, not the main menu")
    t.menu = t.shot("menu")
    t.shot("menu-full", full=True)
    check(len(t.menu.colours()) >= 8, f"the menu screenshot has only {len(t.menu.colours())} colours: nothing drawn")
    sx, sy = t.to_css(s["startButton"])
    check(0 < sx < WIDTH and 0 < sy < HEIGHT, f"no START button on the menu ({s['startButton']}, canvas {s['canvas']})")
    check(t.menu.pixel(int(sx), int(sy)) != t.menu.pixel(4, int(sy)), "nothing drawn at the START button")
    # The full-screen button sits on the menu, clear of the START button and the coin bar.
    spot = fullscreen_button(t)
    if spot:
        check(spot[2] <= WIDTH and spot[1] > 0 and not (spot[0] <= sx <= spot[2] and spot[1] <= sy <= spot[3]),
              f"the full-screen button is at {spot}")
    # The offline copy installs in the background once the game runs.
    t.link(None)
    check(b.js("navigator.serviceWorker.ready.then(r => !!r.active)", await_promise=True), "no service worker")
    b.wait_for("caches.keys().then(k => k.some(n => n.startsWith('breachline-')))", "the offline copy was not made",
               timeout=60, await_promise=True)


@step
def installable(t):
    errors = t.browser.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    check(not errors, f"Chromium would not install the page: {errors}")
    manifest = t.browser.call("Page.getAppManifest")
    check(not manifest.get("errors"), f"the manifest has errors: {manifest.get('errors')}")


@step
def return_visit_is_answered_from_what_the_phone_has(t):
    t.link(PHONE_LINK)
    ms, fetched = t.load_to_menu("return visit, phone link")
    t.figures["warm load to menu, 1.6 Mbit/s, 150 ms (wall clock), ms"] = ms
    t.figures["return visit: bytes the page downloaded"] = sum(r["bytes"] for r in fetched if not r["worker"])
    fresh = [r["url"] for r in fetched if r["url"].startswith(t.url) and not (r["worker"] or r["cache"] or
                                                                            r["status"] == 304)]
    check(not fresh, f"downloaded again on the return visit: {fresh}")
    check(any(r["worker"] and r["url"].endswith(".wasm") for r in fetched), "the module did not come from the offline copy")
    t.link(None)


@step
def offline_start_plays_a_level(t):
    b = t.browser
    t.link("offline")
    ms, _ = t.load_to_menu("offline")
    t.figures["offline load to menu (wall clock), ms"] = ms
    # A touch tap on START opens level 1, and starts the sound a browser holds back until a
    # gesture (this headless one does not hold it back, so it is held here).
    check(b.js("Module.SDL2.audioContext.suspend().then(() => true)", await_promise=True), "no audio context to hold back")
    t.start_battle()
    b.wait_for(AUDIO + " === 'running'", "the tap did not start the sound", timeout=5)
    s = state(b)
    check(s["level"] == "Level01", f"the battle is '{s['level']}', not level 1")
    b.wait_for("JSON.parse(UTF8ToString(Module._BreachlineWebState())).monstersSpawned >= 1",
               "no monster came with the network off")
    b.pump(1.5)
    t.battle = t.shot("battle-offline")
    check(t.battle.changed_share(t.menu) > 0.2, "the battle looks like the menu")


@step
def a_drag_steers(t):
    b = t.browser
    x0, y0 = WIDTH // 2, int(HEIGHT * 0.75)
    b.touch("touchStart", [(x0, y0)])
    for i in range(1, 11):
        b.touch("touchMove", [(x0 + 6 * i, y0 - 4 * i)])
        b.pump(0.03)
    b.pump(0.3)
    held = state(b)
    dragged = t.shot("drag")
    b.touch("touchEnd", [])
    # A loaded machine may take a few frames to hear the release; a stick that never goes fails.
    b.wait_for("!JSON.parse(UTF8ToString(Module._BreachlineWebState())).stickShown",
               "the joystick stayed after the release", timeout=5)
    released = state(b)
    check(held["stickShown"], "the joystick did not appear under the finger")
    dx, dy = held["stick"]
    check(dx > 0.3 and abs(dy) > 0.2, f"the joystick reads {held['stick']} for a drag right and up")
    check(dragged.changed_share(t.battle, (x0 - 70, y0 - 70, x0 + 70, y0 + 70)) > 0.05, "nothing changed under the drag")
    check(not released["stickShown"] and released["stick"] == [0, 0], "the joystick stayed after the release")


@step
def the_pixel_budget_holds_the_frame_rate(t):
    b = t.browser
    b.pump(4.0)  # the budget settles
    fps = t.fps()
    s = state(b)
    t.figures["battle fps at pixel ratio 3 with the budget (canvas ratio 2, world scale %.2f)" % s["worldScale"]] = fps
    t.figures["battle update ms (mean / worst of 64)"] = (s["updateMs"], s["updateWorstMs"])
    t.figures["battle draw ms (mean / worst of 64)"] = (s["drawMs"], s["drawWorstMs"])
    t.figures["battle monsters spawned so far"] = s["monstersSpawned"]
    # The frame rate itself depends on the machine (a figure, not a check); what must hold is that
    # the canvas stays at the cap and that slow frames made the budget draw the world smaller (or
    # hold off, after a smaller world brought no faster frames: a busy machine, not the pixels).
    check(s["canvas"] == [WIDTH * 2, HEIGHT * 2], f"the canvas is {s['canvas']} at pixel ratio 3")
    check(fps >= 50 or s["worldScale"] < 1 or s["budgetHeld"],
          f"{fps} frames a second and the budget did nothing (world scale {s['worldScale']})")
    check(b.js("document.getElementById('fullscreen').classList.contains('hidden')"),
          "the full-screen button shows over the battle")


@step
def a_lost_context_goes_on_with_the_battle(t):
    b = t.browser
    b.js("window.loseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');"
         "loseContext.loseContext()")
    b.wait_for("JSON.parse(UTF8ToString(Module._BreachlineWebState())).contextLost", "the game did not see the loss")
    before = state(b)
    b.pump(0.4)
    check(state(b)["frames"] == before["frames"], "the game ran on without its graphics")
    b.js("loseContext.restoreContext()")
    b.wait_for("!JSON.parse(UTF8ToString(Module._BreachlineWebState())).contextLost", "no recovery after the restore")
    b.pump(1.5)
    after = state(b)
    check(after["page"] == "hud" and after["frames"] > before["frames"] + 10, f"the battle did not go on: {after}")
    check(b.js("document.getElementById('loading').classList.contains('hidden')"), "a message covers the battle")
    shot = t.shot("battle-after-lost-context")
    check(len(shot.colours()) >= 12 and shot.changed_share(t.menu) > 0.2, "the battle is not drawn again")


@step
def a_hit_on_the_gunner_vibrates(t):
    """A hit on the gunner calls the browser's vibration with the game's 60 ms (a stub in the page
    records the calls); where the browser has no vibration, a hit passes silently."""
    b = t.browser

    def hit():
        for _ in range(60):  # until his invincibility after the last hit has passed
            if b.js("Module._BreachlineWebHurtGunner(1)") == 1:
                return
            b.pump(0.1)
        raise Failed("the gunner could not be hit: no battle, or invincible throughout")
    b.js("window.breachlineVibrated = [];"
         " navigator.vibrate = pattern => { window.breachlineVibrated.push(pattern); return true; }")
    hit()
    felt = b.js("window.breachlineVibrated")
    check(felt == [60], f"a hit on the gunner vibrated {felt}, not [60]")
    errors = len(b.errors)
    b.js("navigator.vibrate = undefined")
    hit()
    check(len(b.errors) == errors, "a hit without the browser's vibration raised an error")
    b.js("delete navigator.vibrate")


@step
def a_hidden_tab_and_the_back_gesture_pause(t):
    b = t.browser
    b.js("Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});"
         "document.dispatchEvent(new Event('visibilitychange'))")
    b.pump(0.3)
    before = state(b)
    b.pump(0.5)
    after = state(b)
    check(after["paused"] and after["frames"] == before["frames"], "a hidden tab did not pause the game")
    sound = b.js(AUDIO)
    check(sound != "running", f"sound is {sound} while the tab is hidden")
    b.js("delete document.hidden")
    t.shot("paused")
    t.tap(WIDTH // 2, HEIGHT // 2)
    b.pump(0.5)
    check(not state(b)["paused"], "a tap on the pause layer did not resume")
    b.js("history.back()")
    b.wait_for("JSON.parse(UTF8ToString(Module._BreachlineWebState())).paused", "the back gesture did not pause")
    check(b.js("location.href") == t.url, "the first back gesture left the page")
    t.link(None)


@step
def a_context_never_given_back_offers_a_reload(t):
    b = t.browser
    t.load_to_menu("before a lost context that stays lost")
    b.js("Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext()")
    text = b.wait_for("!document.getElementById('loading').classList.contains('hidden') &&"
                      " document.getElementById('message').textContent", "a context lost for good showed nothing",
                      timeout=15)
    check("reload" in text, f"after a context lost for good the page says '{text}'")
    t.tap(WIDTH // 2, HEIGHT // 2)
    b.wait_for(MENU_UP, "the tap after a lost context did not reload the game", timeout=60)


@step
def an_offline_level_is_played_to_its_end(t):
    b = t.browser
    t.link("offline")
    b.requests = {}
    b.goto(t.url + "?autoplay&seed=3")  # the bot taps START and plays
    b.wait_for(MENU_UP, "the menu did not come up offline", timeout=60)
    level = state(b)["currentLevel"]
    b.wait_for(ON_PAGE % "'hud'", "the bot did not start the level")
    started = time.time()
    b.wait_for(ON_PAGE % "'other'", "the offline level did not come to its end", timeout=180)
    t.shot("end-offline")
    b.pump(1.0)
    s = state(b)
    t.figures["offline level played to its end, s"] = round(time.time() - started)
    t.figures["offline level result"] = "won" if s["currentLevel"] == level + 1 else "lost"
    # The browser's own look for a newer worker (sw.js) may go out, and fail, and so may its fetch of
    # the tab's icon, which Chromium makes outside the page's worker; nothing else may.
    reached = [(r["url"], r["status"]) for r in b.requests.values()
               if not r["worker"] and r["url"].startswith(t.url)
               and not r["url"].endswith(("/sw.js", "/favicon-32.png"))]
    check(not reached, f"the offline level reached the network: {reached}")
    t.link(None)


@step
def progress_survives_a_reload_and_storage_is_kept(t):
    b = t.browser
    check(b.js("Module._BreachlineWebSetCoins(4321)") == 1, "the save manager is not there to take coins")
    b.wait_for(SAVE_SETTLED, "the save did not reach IndexedDB")
    persisted = b.wait_for("['granted', 'refused'].includes(Module.breachlineStoragePersisted) &&"
                           " Module.breachlineStoragePersisted", "persistent storage was not asked for")
    t.figures["persistent storage"] = persisted
    ms, _ = t.load_to_menu("reload")
    t.figures["load to menu (page clock, second load), ms"] = round(b.js("Module.breachlineMenuAt"))
    b.pump(0.5)
    check(state(b)["coins"] == 4321, f"after a reload the coins are {state(b)['coins']}, not 4321")


@step
def a_damaged_save_is_kept_and_the_player_told(t):
    # The store is damaged while no game runs on the origin, as a broken browser profile would
    # leave it.
    b = t.browser
    garbage = list(b"this is not a save, kept to be read " * 40)
    b.goto(t.url + "blank")
    b.js("""new Promise((resolve, reject) => {
        const open = indexedDB.open('/save');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result, tx = db.transaction(['FILE_DATA'], 'readwrite');
          tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206,
              contents: new Uint8Array(%s)}, '/save/save.db');
          tx.oncomplete = () => { db.close(); resolve(true); };
          tx.onerror = () => reject(tx.error);
        };
      })""" % json.dumps(garbage), await_promise=True)
    t.load_to_menu("over a damaged save")
    b.pump(0.5)
    s = state(b)
    check(s["coins"] in (0, -1), f"a fresh save should start with no coins, not {s['coins']}")
    check(s["saveLostShown"], "the player was not told that the save was damaged")
    told = t.shot("save-damaged")
    check(told.changed_share(t.menu, (40, 300, 350, 560)) > 0.2, "no dialog drawn over the menu")
    b.wait_for(SAVE_SETTLED, "the fresh save did not reach IndexedDB")
    kept = b.js("""new Promise((resolve, reject) => {
        const open = indexedDB.open('/save');
        open.onsuccess = () => {
          const db = open.result, store = db.transaction(['FILE_DATA']).objectStore('FILE_DATA');
          const names = store.getAllKeys();
          names.onsuccess = () => {
            const aside = names.result.filter(k => /^\\/save\\/save\\.db\\.corrupt-/.test(k));
            if (!aside.length) { db.close(); resolve({names: names.result}); return; }
            const item = store.get(aside[0]);
            item.onsuccess = () => { db.close();
              resolve({names: names.result, contents: Array.from(item.result.contents)}); };
          };
        };
        open.onerror = () => reject(open.error);
      })""", await_promise=True)
    check("contents" in kept, f"no save kept aside in the browser storage: {kept['names']}")
    check(kept["contents"] == garbage, "the save kept aside is not the damaged one, byte for byte")
    check("/save/save.db" in kept["names"], "no fresh save was stored beside the one kept aside")
    check(any("[SAVE]" in w and "corrupt" in w for w in b.warnings), "the game logged nothing about the damaged save")


@step
def back_twice_leaves(t):
    b = t.browser
    b.js("history.back()")
    b.wait_for("JSON.parse(UTF8ToString(Module._BreachlineWebState())).paused", "the back gesture did not pause")
    b.js("history.back()")
    b.wait_for("location.href === %s" % json.dumps(t.url + "blank"), "a second back gesture did not leave")


@step
def a_new_build_is_announced_and_taken(t):
    b = t.browser
    t.load_to_menu("before the new build")
    worker = os.path.join(t.site, "sw.js")
    text = open(worker).read()
    old = text.split("var VERSION = '", 1)[1].split("'", 1)[0]
    kept = {}
    for suffix in (".br", ".gz"):  # the compressed copies of the old one would still be sent
        if os.path.exists(worker + suffix):
            kept[suffix] = open(worker + suffix, "rb").read()
            os.remove(worker + suffix)
    with open(worker, "w") as f:  # what a new build's worker differs in
        f.write(text.replace(f"var VERSION = '{old}'", f"var VERSION = '{old}-next'"))
    try:
        t.load_to_menu("with a new build served")
        notice = b.wait_for("!document.getElementById('notice').classList.contains('hidden') &&"
                            " document.getElementById('notice').textContent", "no word of the new version", timeout=60)
        check("new version" in notice, f"the notice says '{notice}'")
        t.shot("update-ready")
        loads = b.loads
        b.js("document.getElementById('notice').click()")
        end = time.time() + 30
        while b.loads == loads:
            check(time.time() < end, "a tap on the notice did not load the new version")
            b.pump(0.1)
        b.wait_for(MENU_UP, "the menu did not come up on the new version", timeout=60)
        end = time.time() + 20
        while True:
            names = b.js("caches.keys()", await_promise=True)
            if names == [f"breachline-{old}-next"]:
                break
            check(time.time() < end, f"the caches after the update are {names}")
            b.pump(0.2)
    finally:
        with open(worker, "w") as f:
            f.write(text)
        for suffix, data in kept.items():
            with open(worker + suffix, "wb") as f:
                f.write(data)


@step
def the_loading_bar_fills_on_a_slow_connection(t):
    b = t.browser
    # Past the offline copy and the HTTP cache: what a first visit on a slow link sees.
    b.call("Network.setBypassServiceWorker", bypass=True)
    b.call("Network.setCacheDisabled", cacheDisabled=True)
    t.link(dict(latency=50, downloadThroughput=400000, uploadThroughput=100000))
    b.call("Page.navigate", url=t.url)
    widths = []
    for _ in range(80):
        b.pump(0.1)
        try:
            width, shown = b.js("[parseInt(document.getElementById('fill').style.width) || 0,"
                                " !document.getElementById('loading').classList.contains('hidden')]")
        except Failed:
            continue
        if shown:
            widths.append(width)
        if width >= 100 or b.js(MENU_UP):
            break
    t.link(None)
    between = sorted({w for w in widths if 5 < w < 100})
    check(len(between) >= 2, f"the loading bar did not fill step by step: {widths}")
    b.wait_for(MENU_UP, "the menu did not come up after a slow load", timeout=60)
    b.call("Network.setBypassServiceWorker", bypass=False)
    b.call("Network.setCacheDisabled", cacheDisabled=False)


@step
def a_bad_page_argument_is_named(t):
    b = t.browser
    errors = len(b.errors)
    b.goto(t.url + "?seed=abc")
    text = b.wait_for("document.getElementById('message').textContent.includes('abc') &&"
                      " document.getElementById('message').textContent", "a bad seed got no message")
    check("--seed" in text, f"the message for a bad seed does not name it: '{text}'")
    later = b.errors[errors:]
    check(any("abc" in e for e in later), "a bad seed was not reported in the console")
    b.errors[errors:] = [e for e in later if "abc" not in e]


def refused_before_downloading(t, script, expected, what, shot=None):
    b = t.browser
    added = b.call("Page.addScriptToEvaluateOnNewDocument", source=script)
    b.requests = {}
    b.goto(t.url)
    b.pump(0.5)
    text = b.js("document.getElementById('message').textContent")
    check(expected in text, f"{what}: the page says '{text}'")
    check(b.js("typeof Module") == "undefined", f"{what}: the game was loaded anyway")
    large = [r["url"] for r in b.requests.values() if r["url"].endswith((".wasm", ".data")) or "/breachline." in r["url"]]
    check(not large, f"{what}: downloaded {large} before saying so")
    if shot:
        t.shot(shot)
    b.call("Page.removeScriptToEvaluateOnNewDocument", identifier=added["identifier"])


@step
def a_browser_that_cannot_run_it_is_told_before_any_download(t):
    refused_before_downloading(t, "WebAssembly.validate = () => false;", "newer browser", "without tail calls")
    refused_before_downloading(t, """
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest); };""", "WebGL 2", "without WebGL 2",
        shot="no-webgl2")


def fullscreen_button(t):
    return t.browser.js("(() => { const e = document.getElementById('fullscreen'); const r = e.getBoundingClientRect();"
                        " return e.classList.contains('hidden') ? null : [r.left, r.top, r.right, r.bottom]; })()")


@step
def a_landscape_phone(t):
    b = t.browser
    b.call("Emulation.setDeviceMetricsOverride", width=HEIGHT, height=WIDTH, deviceScaleFactor=SCALE, mobile=True,
           screenOrientation={"type": "landscapePrimary", "angle": 90})
    try:
        t.load_to_menu("landscape")
        b.pump(1.0)
        s = state(b)
        check(s["canvas"] == [HEIGHT * 2, WIDTH * 2], f"the landscape canvas is {s['canvas']}")
        t.shot("menu-landscape", full=True)
        spot = fullscreen_button(t)
        canvas = b.js("Module.canvas.width")
        sx, sy = (v * HEIGHT / canvas for v in s["startButton"])
        check(not spot or (spot[2] <= HEIGHT and spot[3] <= WIDTH and not (spot[0] <= sx <= spot[2] and spot[1] <= sy <= spot[3])),
              f"the full-screen button is at {spot} on a landscape menu")
        b.touch("touchStart", [(sx, sy)])
        b.pump(0.1)
        b.touch("touchEnd", [])
        b.wait_for(ON_PAGE % "'hud'", "the tap on START did not open a landscape battle")
        b.pump(2.0)
        t.shot("battle-landscape", full=True)
        check(fullscreen_button(t) is None, "the full-screen button shows over a landscape battle")
    finally:
        b.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=SCALE, mobile=True)


@step
def frame_rates_at_each_pixel_ratio(t):
    if not t.full_figures:
        return
    b = t.browser
    for ratio in (1, 2, 3):
        b.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=ratio, mobile=True)
        for full in (False, True):
            t.load_to_menu(f"pixel ratio {ratio}")
            b.js(f"Module._BreachlineWebSetFullResolution({int(full)})")
            t.start_battle()
            b.pump(4.0)
            fps, s = t.fps(3000), state(b)
            t.figures[f"battle fps, pixel ratio {ratio}, " + ("full resolution" if full else "budget") +
                      f" (canvas {s['canvas'][0]}x{s['canvas'][1]}, world scale {s['worldScale']})"] = fps
            b.js("Module._BreachlineWebSetFullResolution(0)")
    b.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=SCALE, mobile=True)


@step
def nothing_reached_the_console_as_an_error(t):
    b = t.browser
    check(not b.errors, "the console shows errors:\n  " + "\n  ".join(b.errors[:10]))
    # The game's own warnings and errors (a font not found, a GL error, a save not written) count
    # too; the one about the damaged save above is expected.
    unexpected = [w for w in b.warnings if (w.startswith(("WARNING [", "ERROR [", "Breachline:")))
                  and not ("[SAVE]" in w and "corrupt" in w)]
    check(not unexpected, "the game warned:\n  " + "\n  ".join(u[:200] for u in unexpected[:10]))


def run(args):
    os.makedirs(args.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="bl-browser-test-")
    site = os.path.join(work, "site")  # a copy: a step serves a new build from it
    shutil.copytree(args.site, site, copy_function=shutil.copy2)
    server = serve.make_server(site, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    os.makedirs(os.path.join(work, "profile"))
    browser = Browser(args.chromium, os.path.join(work, "profile"))
    session = Session(browser, url, site, args.shots, args.figures)
    current = "start"
    try:
        for fn in STEPS:
            if args.only and fn.__name__ not in args.only and fn is not STEPS[1]:
                continue
            current = fn.__name__
            started = time.time()
            fn(session)
            session.figures.setdefault("step seconds", {})[current] = round(time.time() - started, 1)
        return session.figures
    except Failed as e:
        # What the page said last, and where it stood, to tell why.
        for line in browser.warnings[-12:] + browser.errors[-12:]:
            print("browser test: page said: " + line[:300])
        try:
            print("browser test: page state: " + str(browser.js(
                "JSON.stringify({url: location.href, visibility: document.visibilityState,"
                " module: typeof Module, message: (document.getElementById('message') || {}).textContent,"
                " state: typeof Module === 'object' && Module._BreachlineWebState ?"
                " UTF8ToString(Module._BreachlineWebState()) : null})")))
        except Exception as error:  # the page may be gone
            print(f"browser test: page state unreadable: {error}")
        raise Failed(f"{current}: {e}")
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site")
    parser.add_argument("--shots", default="screenshots")
    parser.add_argument("--figures", action="store_true", help="also the frame rates at pixel ratios 1, 2 and 3")
    parser.add_argument("--only", type=lambda v: v.split(","), default=[],
                        help="run these steps (comma-separated names) after the first visit, for work on them")
    parser.add_argument("--chromium", default=os.environ.get("BREACHLINE_CHROMIUM") or shutil.which("chromium")
                        or shutil.which("chromium-browser") or shutil.which("google-chrome"))
    args = parser.parse_args()
    if not args.chromium:
        sys.exit("browser test: no Chromium on PATH (scripts/setup --web installs it; or set BREACHLINE_CHROMIUM)")
    try:
        figures = run(args)
    except Failed as e:
        print(f"browser test: FAILED: {e}")
        return 1
    for name, value in figures.items():
        print(f"browser test: {name}: {value}")
    print(f"browser test: screenshots in {args.shots}")
    print("browser test: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
