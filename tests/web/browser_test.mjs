// Browser tests of the web build in headless chromium (playwright-core driving the system's
// chromium): the page starts and draws the first level with sound held until the first touch, a
// touch on a toy sends it to a slot, levels 1 and 2 are won by touches, the saved setting and
// progress survive a reload, a session logs no error, the game runs where storage is missing, a
// browser without WebGL 2 keeps its message, a hidden page is silent with its game time stopped, and
// the page installs and starts again from its service worker with the server stopped. Skips with one
// line where chromium cannot run.
// usage: node browser_test.mjs BUILD_DIR [SHOT.png]
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium, phone, waitForPlaying } from './chromium.mjs';
import { serve } from './serve.mjs';

const dir = path.resolve(process.argv[2] || 'build/web');
const shotPath = process.argv[3] || path.join(dir, 'phone.png');
let passed = 0, failed = 0;
function check(name, ok, detail = '') {
    if (ok) { passed++; console.log(`ok: ${name}`); }
    else { failed++; console.log(`FAIL: ${name}${detail ? ': ' + detail : ''}`); }
}

if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.log(`FAIL: no web build in ${dir} (run scripts/web.sh --build-only)`);
    process.exit(1);
}
const { browser, skip } = await launchChromium();
if (!browser) {
    console.log(`browser tests skipped: ${skip}`);
    process.exit(0);
}

const server = await serve(dir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;

async function open(context, { log, query = '' } = {}) {
    const page = await context.newPage();
    const lines = [], errors = [];
    page.on('console', (m) => {
        lines.push(m.text());
        if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => {
        lines.push('pageerror: ' + e.message);
        errors.push('pageerror: ' + e.message);
    });
    page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()} (${r.failure()?.errorText})`));
    page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
    const t0 = Date.now();
    await page.goto(url + query);
    await waitForPlaying(page);
    const started = Date.now() - t0;
    if (log) log.push(...lines);
    return { page, lines, errors, started };
}

const state = (page) => page.evaluate(() => toybelt.state());
// The state of every audio context of the game's sound.
const states = (page) => page.evaluate(() => typeof AL === 'undefined' ? [] : Object.values(AL.contexts).map((c) => c.audioCtx.state));
const trace = (page) => page.evaluate(() => toybelt.takeTrace());
async function touch(page, name) {
    const p = await page.evaluate((n) => toybelt.screenPoint(n), name);
    if (!p) return false;
    await page.touchscreen.tap(p.x, p.y);
    return true;
}
async function waitForState(page, test, timeout) {
    try {
        await page.waitForFunction(test, null, { timeout });
        return true;
    } catch {
        return false;
    }
}

try {
    // 1. Start, first picture, a touch on a toy.
    const context = await browser.newContext(phone());
    // The picture stays readable after it is shown (?preserve), for reading the toys' colours.
    const { page, lines, errors, started } = await open(context, { query: '?preserve' });
    console.log(`figure: page load to first game frame ${started} ms`);
    // Phones keep sound off until the first touch; the page does so everywhere, so that nothing
    // plays before the player has touched it, and the first touch starts it.
    const untouched = await states(page);
    check('audio contexts start suspended', untouched.length > 0 && untouched.every((s) => s === 'suspended'),
          JSON.stringify(untouched));
    check('the page starts level 1', (await state(page)).levelObject === 'Level1');
    // The player's game opens on the start panel: a tap anywhere starts play.
    const opening = (await state(page)).panel;
    if (opening && opening !== 'GamePanel') {
        await page.touchscreen.tap(195, 422);
        const playing = await waitForState(page, () => toybelt.state().panel === 'GamePanel', 60000);
        check(`a tap on the ${opening} opens the game panel`, playing, JSON.stringify(await state(page)));
        await page.waitForTimeout(1500);
    }
    const f0 = await page.evaluate(() => [Module._toybelt_frames(), performance.now()]);
    await page.waitForTimeout(2000);
    const f1 = await page.evaluate(() => [Module._toybelt_frames(), performance.now()]);
    const drawn = f1[0] - f0[0];
    check('the page draws frames', drawn > 0, `${drawn} frames`);
    console.log(`figure: level 1 in headless chromium: ${(drawn ? (f1[1] - f0[1]) / drawn : 0).toFixed(1)} ms per drawn frame`);
    await page.screenshot({ path: shotPath });
    const pixels = await page.evaluate(async (names) => {
        // The colour under each toy's tap point, read from what the canvas shows.
        const canvas = Module.canvas;
        const copy = document.createElement('canvas');
        copy.width = canvas.width;
        copy.height = canvas.height;
        const ctx = copy.getContext('2d');
        ctx.drawImage(canvas, 0, 0);
        const r = toybelt.pixelRatio();
        return names.map((n) => {
            const p = toybelt.screenPoint(n);
            if (!p) return null;
            return Array.from(ctx.getImageData(Math.round(p.x * r), Math.round(p.y * r), 1, 1).data.slice(0, 3));
        });
    }, ['Toy1', 'Toy2', 'Toy3']);
    // Level 1's toys are red, blue and green: each shows its own colour where the camera puts it.
    const dominant = (c) => (c ? ['red', 'green', 'blue'][c.indexOf(Math.max(...c))] : 'none');
    const seen = pixels.map(dominant);
    check('the first level is drawn with its toys in their colours', seen.join(',') === 'red,blue,green',
          JSON.stringify(pixels));
    console.log(`figure: screenshot of the phone-sized page in ${shotPath}`);

    check('a touch on Toy1 reaches the game', await touch(page, 'Toy1'));
    const audio = await page.evaluate(() => {
        if (typeof AL === 'undefined') return 'no OpenAL';
        const states = Object.values(AL.contexts).map((c) => c.audioCtx.state);
        return states.length ? states.join(',') : 'no context';
    });
    check('sound runs once the page has been touched', audio.split(',').every((s) => s === 'running'), audio);
    const events = [];
    let arrived = false;
    for (let i = 0; i < 300 && !arrived; i++) {
        await page.waitForTimeout(100);
        events.push(...await trace(page));
        arrived = events.some((e) => e.event === 'OnToyTransferDone' && e.toy === 'Toy1');
    }
    check('the touched toy arrives in a slot', arrived && (await state(page)).slots.includes('Toy1'),
          JSON.stringify(await state(page)));

    // 2. Level 1 won by touches.
    await page.waitForTimeout(400);
    await touch(page, 'Toy2');
    await page.waitForTimeout(600);
    await touch(page, 'Toy3');
    // Real time is not game time here: a software GPU may draw slower than the game's 60 steps a second.
    const won = await waitForState(page, () => toybelt.state().gameState === 'Completed', 120000);
    check('level 1 is won by touches', won, JSON.stringify(await state(page)));

    // 3. Level 2 won by touches after Next: the next run resumes at level 3.
    const next = await waitForState(page, () => !!toybelt.screenPoint('NextButton'), 60000);
    check('the success panel offers Next', next, JSON.stringify(await state(page)));
    await touch(page, 'NextButton');
    const second = await waitForState(page, () => toybelt.state().levelObject === 'Level2' &&
                                                  toybelt.state().gameState === 'Playing', 60000);
    check('a touch on Next starts level 2', second, JSON.stringify(await state(page)));
    await page.waitForTimeout(800);
    for (const toy of ['Toy1', 'Toy3', 'Toy2']) {
        await touch(page, toy);
        await page.waitForTimeout(600);
    }
    // Toy4 stands behind another toy: touches are refused until its way is clear.
    for (let i = 0; i < 240; i++) {
        const s = await state(page);
        if (s.gameState !== 'Playing' || s.slots.includes('Toy4')) break;
        await touch(page, 'Toy4');
        await page.waitForTimeout(500);
    }
    const wonTwo = await waitForState(page, () => toybelt.state().gameState === 'Completed', 120000);
    check('level 2 is won by touches', wonTwo, JSON.stringify(await state(page)));
    // The coins still in flight land before the pause.
    await page.waitForTimeout(3000);
    const progress = await state(page);

    // 4. The haptic setting and the progress survive a reload (saved on pause, kept in IndexedDB).
    const before = await page.evaluate(() => toybelt.haptic());
    await page.evaluate((on) => toybelt.haptic(on), !before);
    await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(500);
    await page.reload();
    await waitForPlaying(page);
    const after = await page.evaluate(() => toybelt.haptic());
    check('the haptic setting is kept across a reload', after === (before ? 0 : 1), `before ${before}, after ${after}`);
    const resumed = await state(page);
    check('the reloaded page resumes at level 3 with the gold earned',
          resumed.originalLevel === 3 && resumed.fakeLevel === 3 && resumed.levelObject === 'Level3' &&
          resumed.gold === progress.gold && progress.gold > 0,
          `before ${JSON.stringify(progress)}, after ${JSON.stringify(resumed)}`);
    // 5. The settings panel by touch: sound off (the whole game at once), vibration switched, the
    // booster greyed while the coins do not pay for it; the switches survive a reload.
    const opened = await touch(page, 'SettingsButton') &&
                   await waitForState(page, () => !!toybelt.screenPoint('SoundButton'), 30000);
    check('a touch on Settings opens the panel', opened);
    const soundBefore = (await state(page)).sound;
    await touch(page, 'SoundButton');
    const soundOff = await waitForState(page, () => toybelt.state().sound === false, 30000);
    const vibrationBefore = (await state(page)).vibration;
    await touch(page, 'VibrationButton');
    const vibrationSwitched = vibrationBefore
        ? await waitForState(page, () => toybelt.state().vibration === false, 30000)
        : await waitForState(page, () => toybelt.state().vibration === true, 30000);
    const goldBefore = (await state(page)).gold;
    await touch(page, 'ExtraSlotButton');
    await page.waitForTimeout(1000);
    const afterBooster = await state(page);
    check('touches switch the sound and the vibration', soundBefore === true && soundOff && vibrationSwitched,
          JSON.stringify(afterBooster));
    check('the booster does not sell what the coins do not pay for',
          goldBefore < 20 && afterBooster.slotsBought === 0 && afterBooster.gold === goldBefore,
          JSON.stringify(afterBooster));
    await touch(page, 'CloseButton');
    await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(500);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.toybeltRunning && toybelt.state().gameState === 'Playing',
                               null, { timeout: 30000 });
    const reloaded = await state(page);
    check('the sound and vibration switches are kept across a reload',
          reloaded.sound === false && reloaded.vibration === !vibrationBefore, JSON.stringify(reloaded));

    const problems = lines.filter((l) => /pageerror|Aborted|RuntimeError/.test(l));
    check('no page errors', problems.length === 0, problems.join(' | '));
    check('no console error, failed request or missing file in a normal session', errors.length === 0,
          errors.join(' | '));
    await context.close();

    // 6. No storage: one warning, the game runs.
    const bare = await browser.newContext(phone());
    await bare.addInitScript(() => { delete window.indexedDB; });
    const noStore = await open(bare);
    const warned = noStore.lines.filter((l) => l.includes('without saving'));
    check('without storage the game runs with one warning', warned.length === 1, noStore.lines.join(' | '));
    await bare.close();

    // 6. No WebGL 2: the message stays, the game does not start, the error is logged once.
    const noGl = await browser.newContext(phone());
    await noGl.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
            return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
        };
    });
    {
        const page = await noGl.newPage();
        const errors = [];
        page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
        page.on('pageerror', (e) => errors.push('pageerror: ' + e.message));
        await page.goto(url);
        await page.waitForLoadState('networkidle');
        await page.waitForTimeout(3000);  // time enough for a game to have started and hidden the message
        const shown = await page.evaluate(() => ({
            visible: !document.getElementById('loading').classList.contains('hidden'),
            text: document.getElementById('message').textContent,
            running: !!(window.Module && Module.toybeltRunning),
        }));
        check('without WebGL 2 the message stays and the game does not start',
              shown.visible && /WebGL 2/.test(shown.text) && !shown.running, JSON.stringify(shown));
        check('without WebGL 2 one error is logged, once', errors.length === 1 && /WebGL 2/.test(errors[0]),
              errors.join(' | '));
    }
    await noGl.close();

    // 7. A hidden page is silent and its game time stands still; both go on when it shows again.
    const hiding = await browser.newContext(phone());
    {
        const { page } = await open(hiding);
        await page.touchscreen.tap(195, 422);  // the first touch: sound starts (and play, from the start panel)
        await page.waitForTimeout(1000);
        const setHidden = (hidden) => page.evaluate((h) => {
            Object.defineProperty(document, 'hidden', { value: h, configurable: true });
            Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
            document.dispatchEvent(new Event('visibilitychange'));
        }, hidden);
        const look = async () => ({ time: (await state(page)).time, sound: await states(page) });
        const shown = await look();
        check('sound plays once the page has been touched', shown.sound.length > 0 && shown.sound.every((s) => s === 'running'),
              JSON.stringify(shown.sound));
        await setHidden(true);
        await page.waitForTimeout(300);
        const hidden = await look();
        await page.waitForTimeout(1500);
        const stillHidden = await look();
        check('a hidden page is silent', stillHidden.sound.every((s) => s === 'suspended'), JSON.stringify(stillHidden.sound));
        check('a hidden page\'s game time stands still', stillHidden.time === hidden.time,
              `${hidden.time} s, then ${stillHidden.time} s`);
        await setHidden(false);
        await page.waitForTimeout(1500);
        const back = await look();
        check('back in view, sound and game time go on',
              back.sound.every((s) => s === 'running') && back.time > stillHidden.time, JSON.stringify(back));
    }
    await hiding.close();

    // 8. An installable page: a second visit starts from the service worker's copy with the server stopped.
    const own = await serve(dir);
    const ownUrl = `http://127.0.0.1:${own.address().port}/index.html`;
    const visits = await browser.newContext(phone());
    {
        const page = await visits.newPage();
        await page.goto(ownUrl);
        await waitForPlaying(page);
        const cdp = await visits.newCDPSession(page);
        // A test browser's context is a private one, which chromium never installs from; every other
        // reason (no manifest, no icon of a fitting size, no service worker) counts.
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        const reasons = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
        check('the page can be installed', reasons.length === 0, JSON.stringify(reasons));
        const kept = await page.evaluate(() => 'serviceWorker' in navigator &&
            Promise.race([navigator.serviceWorker.ready.then(() => true), new Promise((r) => setTimeout(() => r(false), 30000))]));
        await page.close();
        own.closeAllConnections();
        await new Promise((resolve) => own.close(resolve));
        const again = await visits.newPage();
        let started = false, detail = kept ? '' : 'no service worker became ready';
        try {
            await again.goto(ownUrl);
            await waitForPlaying(again);
            started = true;
        } catch (e) {
            detail = detail || String(e.message).split('\n')[0];
        }
        check('a second visit starts with the server stopped', kept && started, detail);
    }
    await visits.close();
} catch (e) {
    check('browser session', false, e.stack || String(e));
} finally {
    await browser.close();
    server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
