globalThis.tekuReady = createTekuWasm().then(makeTeku);
