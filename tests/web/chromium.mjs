// Headless chromium for the browser tests and the page benchmark: playwright-core driving the
// system's chromium with software WebGL 2 (SwiftShader), and the page's own hooks.
// launchChromium() returns { browser } or { skip: reason } where chromium cannot run here.
import { execFileSync } from 'node:child_process';

function findChromium() {
    if (process.env.TOYBELT_CHROMIUM) return process.env.TOYBELT_CHROMIUM;
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
        try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch {}
    }
    return null;
}

export async function launchChromium(extraArgs = []) {
    let chromium;
    try {
        ({ chromium } = await import('playwright-core'));
    } catch {
        return { skip: 'playwright-core is not installed (npm install in tests/web)' };
    }
    const executablePath = findChromium();
    if (!executablePath) return { skip: 'no chromium on PATH' };
    try {
        const browser = await chromium.launch({
            executablePath,
            args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                   '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                   ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), ...extraArgs],
        });
        return { browser };
    } catch (e) {
        return { skip: `chromium does not start here (${String(e.message).split('\n')[0]})` };
    }
}

// A phone held upright: 390x844 CSS pixels, touch, at the given device pixel ratio.
export const phone = (ratio = 2) => ({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, isMobile: true,
                                       hasTouch: true });

// Resolves once the game runs and plays (the page has loaded, started and stepped a level).
export const waitForPlaying = (page, timeout = 30000) =>
    page.waitForFunction(() => window.Module && Module.toybeltRunning && toybelt.state().gameState === 'Playing',
                         null, { timeout });
