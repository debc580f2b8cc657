#!/usr/bin/python3
"""The browser build in headless Chromium, driven over the DevTools protocol, at a phone's size.

    web/browser_test.py SITE_DIR [--shots DIR] [--chromium PATH]

Serves SITE_DIR on 127.0.0.1, then checks, in order: the page loads and the menu is drawn; a
touch tap on START opens level 1 and starts the sound; a touch drag shows the joystick and
steers; a hit on the gunner vibrates; a hidden tab and the back gesture pause; a coin balance written before a reload is there
after it; a corrupt stored save is kept aside and a fresh one starts; back twice leaves; the
loading bar fills on a slow connection; a browser without WebGL 2 gets a message; and nothing
reached the console as an error. Prints figures (load to menu, frame times)
and writes the screenshots to --shots. Exits non-zero on the first failed check."""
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

WIDTH, HEIGHT, SCALE = 390, 844, 2  # a phone's CSS size and pixel ratio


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
        for domain in ("Page", "Runtime", "Log"):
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

    def wait_for(self, expression, what, timeout=30):
        end = time.time() + timeout
        last_error = ""
        while time.time() < end:
            try:
                value = self.js(expression)
            except Failed as e:  # a page on its way in or out has no context to ask
                value, last_error = None, f"; last: {e}"
            if value:
                return value
            self.pump(0.1)
        raise Failed(f"{what} (waited {timeout} s for {expression}{last_error})")

    def screenshot(self, path):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as f:
            f.write(data)
        return decode_png(data)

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


def run(args):
    shots = args.shots
    os.makedirs(shots, exist_ok=True)
    server = serve.make_server(args.site, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    profile = tempfile.mkdtemp(prefix="bl-chromium-")
    browser = Browser(args.chromium, profile)
    try:
        return checks(browser, url, shots)
    except Failed:
        # What the page said last, and where it stood, to tell why.
        for line in browser.warnings[-12:] + browser.errors[-12:]:
            print("browser test: page said: " + line[:300])
        try:
            print("browser test: page state: " + str(browser.js(
                "JSON.stringify({url: location.href, visibility: document.visibilityState,"
                " module: typeof Module, message: (document.getElementById('message') || {}).textContent,"
                " state: typeof Module === 'object' && Module._BreachlineWebState ?"
                " UTF8ToString(Module._BreachlineWebState()) : null})")))
        except Exception as e:  # the page may be gone
            print(f"browser test: page state unreadable: {e}")
        raise
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def check_hit_vibrates(browser):
    """In a battle, a hit on the gunner calls the browser's vibration with the game's 60 ms (a stub
    in the page records the calls); where the browser has no vibration, a hit passes silently."""
    def hit():
        for _ in range(60):  # until his invincibility after the last hit has passed
            if browser.js("Module._BreachlineWebHurtGunner(1)") == 1:
                return
            browser.pump(0.1)
        raise Failed("the gunner could not be hit: no battle, or invincible throughout")
    browser.js("window.breachlineVibrated = [];"
               " navigator.vibrate = pattern => { window.breachlineVibrated.push(pattern); return true; }")
    hit()
    felt = browser.js("window.breachlineVibrated")
    check(felt == [60], f"a hit on the gunner vibrated {felt}, not [60]")
    errors = len(browser.errors)
    browser.js("navigator.vibrate = undefined")
    hit()
    check(len(browser.errors) == errors, "a hit without the browser's vibration raised an error")
    browser.js("delete navigator.vibrate")


def checks(browser, url, shots):
    figures = {}
    browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=SCALE,
                 mobile=True)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    # Loads from 127.0.0.1, menu drawn.
    started = time.time()
    browser.goto(url)
    browser.wait_for(MENU_UP, "the main menu did not come up", timeout=60)
    figures["load to menu (page clock), ms"] = round(browser.js("Module.breachlineMenuAt"))
    figures["load to menu (wall clock, cold), ms"] = round((time.time() - started) * 1000)
    check(browser.js("document.getElementById('loading').classList.contains('hidden')"),
          "the loading screen is still up once the menu is")
    canvas = browser.js("[Module.canvas.width, Module.canvas.height]")
    check(canvas == [WIDTH * SCALE, HEIGHT * SCALE], f"the canvas is {canvas}, not the screen times its pixel ratio")
    browser.pump(1.0)
    s = state(browser)
    check(s["page"] == "menu", f"the top page is {s['page']}, not the main menu")
    menu = browser.screenshot(os.path.join(shots, "menu.png"))
    check(len(menu.colours()) >= 8, f"the menu screenshot has only {len(menu.colours())} colours: nothing drawn")
    sx, sy = s["startButton"]
    check(sx > 0 and sy > 0, f"no START button on the menu ({s['startButton']})")
    # The button is drawn where the game says it is: its colour is not the menu's background.
    # Screenshots are in device pixels, as the game's coordinates are; touches in CSS pixels.
    check(menu.pixel(int(sx), int(sy)) != menu.pixel(8, int(sy)), "nothing drawn at the START button")
    cx, cy = sx / SCALE, sy / SCALE

    # A touch tap on START opens level 1, and starts the sound a browser holds back until a
    # gesture (this headless one does not hold it back, so it is held here).
    audio = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
    check(browser.js("Module.SDL2.audioContext.suspend().then(() => true)", await_promise=True),
          "no audio context to hold back")
    browser.touch("touchStart", [(cx, cy)])
    browser.pump(0.1)
    browser.touch("touchEnd", [])
    browser.wait_for(audio + " === 'running'", "the tap did not start the sound", timeout=5)
    browser.wait_for("JSON.parse(UTF8ToString(Module._BreachlineWebState())).page === 'hud'",
                     "the tap on START did not open the battle")
    s = state(browser)
    check(s["level"] == "Level01", f"the battle is '{s['level']}', not level 1")
    browser.pump(2.0)
    battle = browser.screenshot(os.path.join(shots, "battle.png"))
    check(battle.changed_share(menu) > 0.2, "the battle looks like the menu")

    # A touch drag in the lower screen: the joystick appears, steers, and goes on release.
    x0, y0 = WIDTH // 2, int(HEIGHT * 0.75)
    browser.touch("touchStart", [(x0, y0)])
    for i in range(1, 11):
        browser.touch("touchMove", [(x0 + 6 * i, y0 - 4 * i)])
        browser.pump(0.03)
    browser.pump(0.3)
    held = state(browser)
    dragged = browser.screenshot(os.path.join(shots, "drag.png"))
    browser.touch("touchEnd", [])
    browser.pump(0.3)
    released = state(browser)
    check(held["stickShown"], "the joystick did not appear under the finger")
    dx, dy = held["stick"]
    check(dx > 0.3 and abs(dy) > 0.2, f"the joystick reads {held['stick']} for a drag right and up")
    box = (x0 * SCALE - 200, y0 * SCALE - 200, x0 * SCALE + 200, y0 * SCALE + 200)
    check(dragged.changed_share(battle, box) > 0.05, "nothing changed on screen under the drag")
    check(not released["stickShown"] and released["stick"] == [0, 0], "the joystick stayed after the release")

    # Frame times of the battle, and the browser's frame rate.
    browser.pump(2.0)
    s = state(browser)
    fps = browser.js("new Promise(r => { let n = 0; const t0 = performance.now();"
                     " function f() { ++n; if (performance.now() - t0 < 2000) requestAnimationFrame(f);"
                     " else r(n * 1000 / (performance.now() - t0)); } requestAnimationFrame(f); })",
                     await_promise=True)
    figures["battle frames per second"] = round(fps, 1)
    figures["battle monsters spawned so far"] = s["monstersSpawned"]
    figures["battle update ms (mean / worst of 64)"] = (s["updateMs"], s["updateWorstMs"])
    figures["battle draw ms (mean / worst of 64)"] = (s["drawMs"], s["drawWorstMs"])

    check_hit_vibrates(browser)

    # A hidden tab pauses (frames stop, sound suspended); a tap on the pause layer resumes.
    browser.js("Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});"
               "document.dispatchEvent(new Event('visibilitychange'))")
    browser.pump(0.3)
    before = state(browser)
    browser.pump(0.5)
    after = state(browser)
    check(after["paused"] and after["frames"] == before["frames"], "a hidden tab did not pause the game")
    sound = browser.js(audio)
    check(sound != "running", f"sound is {sound} while the tab is hidden")
    browser.js("delete document.hidden")
    browser.screenshot(os.path.join(shots, "paused.png"))
    browser.touch("touchStart", [(WIDTH // 2, HEIGHT // 2)])
    browser.touch("touchEnd", [])
    browser.pump(0.5)
    check(not state(browser)["paused"], "a tap on the pause layer did not resume")
    # The back gesture pauses too.
    browser.js("history.back()")
    browser.wait_for("JSON.parse(UTF8ToString(Module._BreachlineWebState())).paused", "the back gesture did not pause")
    check(browser.js("location.href") == url, "the first back gesture left the page")

    # A coin balance written before a reload is there after it.
    check(browser.js("Module._BreachlineWebSetCoins(4321)") == 1, "the save manager is not there to take coins")
    browser.wait_for(SAVE_SETTLED, "the save did not reach IndexedDB")
    browser.goto(url)
    browser.wait_for(MENU_UP, "the menu did not come up after the reload", timeout=60)
    figures["load to menu (page clock, second load), ms"] = round(browser.js("Module.breachlineMenuAt"))
    browser.pump(0.5)
    check(state(browser)["coins"] == 4321, f"after a reload the coins are {state(browser)['coins']}, not 4321")
    browser.screenshot(os.path.join(shots, "menu-after-reload.png"))

    # A corrupt stored save is kept aside, and a fresh one starts. The store is damaged while
    # no game runs on the origin, as a broken browser profile would leave it.
    garbage = list(b"this is not a save, kept to be read " * 40)
    browser.goto(url + "blank")
    browser.js("""new Promise((resolve, reject) => {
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
    browser.goto(url)
    browser.wait_for(MENU_UP, "the menu did not come up over a corrupt save", timeout=60)
    browser.pump(0.5)
    s = state(browser)
    check(s["coins"] in (0, -1), f"a fresh save should start with no coins, not {s['coins']}")
    browser.wait_for(SAVE_SETTLED, "the fresh save did not reach IndexedDB")
    kept = browser.js("""new Promise((resolve, reject) => {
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
    check(kept["contents"] == garbage, "the save kept aside is not the corrupt one, byte for byte")
    check("/save/save.db" in kept["names"], "no fresh save was stored beside the one kept aside")
    check(any("[SAVE]" in w and "corrupt" in w for w in browser.warnings), "the game said nothing about the corrupt save")

    # Back pauses; back again, while paused, leaves for the page before.
    browser.js("history.back()")
    browser.wait_for("JSON.parse(UTF8ToString(Module._BreachlineWebState())).paused", "the back gesture did not pause")
    browser.js("history.back()")
    browser.wait_for("location.href === %s" % json.dumps(url + "blank"), "a second back gesture did not leave")

    # On a slow connection the loading bar fills as the module arrives.
    browser.call("Network.enable")
    browser.call("Network.emulateNetworkConditions", offline=False, latency=50, downloadThroughput=400000,
                 uploadThroughput=100000)
    browser.call("Page.navigate", url=url)
    widths = []
    for _ in range(60):
        browser.pump(0.1)
        try:
            width, shown = browser.js("[parseInt(document.getElementById('fill').style.width) || 0,"
                                      " !document.getElementById('loading').classList.contains('hidden')]")
        except Failed:
            continue
        if shown:
            widths.append(width)
        if width >= 100 or browser.js(MENU_UP):
            break
    browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                 uploadThroughput=-1)
    between = sorted({w for w in widths if 5 < w < 100})
    check(len(between) >= 2, f"the loading bar did not fill step by step: {widths}")
    browser.wait_for(MENU_UP, "the menu did not come up after a slow load", timeout=60)

    # A lost WebGL context (a phone reclaiming the GPU) stops the game and offers a reload.
    browser.js("Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext()")
    text = browser.wait_for("!document.getElementById('loading').classList.contains('hidden') &&"
                            " document.getElementById('message').textContent", "a lost context showed nothing")
    check("reload" in text, f"after a lost context the page says '{text}'")
    check(state(browser)["paused"], "the game ran on without its graphics")
    browser.touch("touchStart", [(WIDTH // 2, HEIGHT // 2)])
    browser.touch("touchEnd", [])
    browser.wait_for(MENU_UP, "the tap after a lost context did not reload the game", timeout=60)

    # A bad page argument is named on the page (and in the console, as an error on purpose).
    errors = len(browser.errors)
    browser.goto(url + "?seed=abc")
    text = browser.wait_for("document.getElementById('message').textContent.includes('abc') &&"
                            " document.getElementById('message').textContent", "a bad seed got no message")
    check("--seed" in text, f"the message for a bad seed does not name it: '{text}'")
    later = browser.errors[errors:]
    check(any("abc" in e for e in later), "a bad seed was not reported in the console")
    browser.errors[errors:] = [e for e in later if "abc" not in e]

    # A browser whose WebAssembly lacks what the module uses gets a message, not a failed download.
    old_wasm = browser.call("Page.addScriptToEvaluateOnNewDocument", source="WebAssembly.validate = () => false;")
    browser.goto(url)
    browser.pump(0.3)
    text = browser.js("document.getElementById('message').textContent")
    check("newer browser" in text, f"without tail calls the page says '{text}'")
    check(browser.js("typeof Module") == "undefined", "the game was loaded without the WebAssembly it needs")
    browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=old_wasm["identifier"])

    # Without WebGL 2, a message instead of a broken page.
    browser.call("Page.addScriptToEvaluateOnNewDocument", source="""
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest); };""")
    browser.goto(url)
    browser.pump(0.5)
    text = browser.js("document.getElementById('message').textContent")
    check("WebGL 2" in text, f"without WebGL 2 the page says '{text}'")
    check(browser.js("typeof Module") == "undefined", "the game was loaded without WebGL 2")
    browser.screenshot(os.path.join(shots, "no-webgl2.png"))

    check(not browser.errors, "the console shows errors:\n  " + "\n  ".join(browser.errors[:10]))
    # The game's own warnings and errors (a font not found, a GL error, a save not written) count
    # too; the one about the corrupt save above is expected.
    unexpected = [w for w in browser.warnings if (w.startswith(("WARNING [", "ERROR [", "Breachline:")))
                  and not ("[SAVE]" in w and "corrupt" in w)]
    check(not unexpected, "the game warned:\n  " + "\n  ".join(u[:200] for u in unexpected[:10]))
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site")
    parser.add_argument("--shots", default="screenshots")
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
