// Checks the ADS test server with an independent ADS client in raw mode: read, write,
// read-write, a symbol handle and a device notification. Usage: node ads_client_check.js PORT.
// Prints "OK" and ends with 0 when every check holds.
'use strict';
const { Client } = require('ads-client');

const port = Number(process.argv[2]);

function expectBytes(what, actual, expected) {
  if (!Buffer.from(expected).equals(actual)) throw new Error(`${what}: ${actual.toString('hex')} instead of ${Buffer.from(expected).toString('hex')}`);
}

async function main() {
  const client = new Client({
    targetAmsNetId: '5.1.2.3.1.1',
    targetAdsPort: 851,
    routerAddress: '127.0.0.1',
    routerTcpPort: port,
    localAmsNetId: '10.0.0.9.1.1',
    localAdsPort: 32905,
    rawClient: true,
    autoReconnect: false,
    hideConsoleWarnings: true,
  });
  await client.connect();
  expectBytes('read', await client.readRaw(0x4020, 0, 4), [7, 0, 0, 0]);
  await client.writeRaw(0x4020, 4, Buffer.from([1, 2]));
  expectBytes('write read back', await client.readRaw(0x4020, 4, 2), [1, 2]);
  // The handle as the drivers ask for it: a read-write of the name with 4 bytes to read.
  const handle = (await client.readWriteRaw(0xF003, 0, 4, Buffer.from('MAIN.counter'))).readUInt32LE(0);
  expectBytes('read by handle', await client.readRawByHandle(handle, 4), [7, 0, 0, 0]);
  await client.deleteVariableHandle(handle);
  let released = false;
  await client.readRaw(0xF005, handle, 4).catch(() => { released = true; });
  if (!released) throw new Error('a released handle still reads');
  const sample = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no notification')), 10000);
    client.subscribeRaw(0x4020, 0, 4, (data) => {
      clearTimeout(timer);
      resolve(data.value);
    }, 100).catch(reject);
  });
  expectBytes('notification', sample, [7, 0, 0, 0]);
  await client.disconnect();
  console.log('OK');
}

main().then(() => process.exit(0), (error) => {
  console.error(error && error.message ? error.message : error);
  process.exit(1);
});
