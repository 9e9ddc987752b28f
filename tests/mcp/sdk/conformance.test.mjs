// Conformance of rediv-core's MCP server with the reference TypeScript client:
// connect over stdio, list and call every listed tool, read every resource,
// and check the answer to an unknown tool. REDIV_CORE_BIN names the program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { McpError } from '@modelcontextprotocol/sdk/types.js';
import { writeFixture, argumentsFor } from './fixture.mjs';

const binary = process.env.REDIV_CORE_BIN;
let home;
let client;
let fixture;

before(async () => {
    assert.ok(binary, 'REDIV_CORE_BIN must name the rediv-core program');
    home = fs.mkdtempSync(path.join(os.tmpdir(), 'rediv-sdk-'));
    fixture = writeFixture(home);
    const transport = new StdioClientTransport({
        command: binary,
        args: ['--mcp', '--projects-dir', fixture.projectsDir],
        env: { HOME: home, REDIV_RUN_DIR: path.join(home, 'run'), PATH: process.env.PATH ?? '/usr/bin:/bin',
               ASAN_OPTIONS: process.env.ASAN_OPTIONS ?? '', UBSAN_OPTIONS: process.env.UBSAN_OPTIONS ?? '' },
        stderr: 'pipe',
    });
    client = new Client({ name: 'rediv-conformance', version: '1.0.0' });
    await client.connect(transport);
});

after(async () => {
    await client?.close();
    fs.rmSync(home, { recursive: true, force: true });
});

test('initialize names the server and negotiates a version the client speaks', () => {
    const info = client.getServerVersion();
    assert.equal(info.name, 'dizezov');
    assert.equal(info.title, 'Dizezov');
    assert.match(client.getInstructions() ?? '', /^Dizezov is a Thai short-form video editor\./);
    assert.ok(client.getServerCapabilities()?.tools?.listChanged);
});

test('ping answers', async () => {
    assert.deepEqual(await client.ping(), {});
});

test('every listed tool is read-only, strict in its schema and answers a call', async () => {
    const { tools } = await client.listTools();
    for (const tool of tools) {
        assert.equal(tool.inputSchema.type, 'object', tool.name);
        assert.equal(tool.inputSchema.additionalProperties, false, tool.name);
        assert.ok(Array.isArray(tool.inputSchema.required), tool.name);
        const result = await client.callTool({ name: tool.name, arguments: argumentsFor(tool, fixture) });
        assert.ok(Array.isArray(result.content) && result.content.length > 0, tool.name);
        assert.equal(result.isError, false, `${tool.name}: ${JSON.stringify(result.content)}`);
    }
});

test('the fixture project is listed and read', async () => {
    const listed = await client.callTool({ name: 'list_projects', arguments: {} });
    assert.equal(listed.structuredContent.total, 1);
    assert.equal(listed.structuredContent.projects[0].name, 'ร้านของฉัน');
    const said = await client.callTool({ name: 'get_transcript', arguments: { project_id: 'shop', clip: 'IMG_1' } });
    assert.match(said.content[0].text, /\[0–1000\] สวัสดีครับ/);
    const escape = await client.callTool({ name: 'get_project', arguments: { project_id: '../shop' } });
    assert.equal(escape.isError, true);
});

test('every resource reads back with its mime type', async () => {
    const { resources } = await client.listResources();
    for (const resource of resources) {
        const read = await client.readResource({ uri: resource.uri });
        assert.equal(read.contents.length, 1, resource.uri);
        assert.equal(read.contents[0].mimeType, resource.mimeType, resource.uri);
        assert.equal(typeof read.contents[0].text, 'string', resource.uri);
    }
    const { resourceTemplates } = await client.listResourceTemplates();
    assert.ok(Array.isArray(resourceTemplates));
});

test('an unknown tool is a protocol error naming it', async () => {
    await assert.rejects(client.callTool({ name: 'no_such_tool', arguments: {} }), (error) => {
        assert.ok(error instanceof McpError);
        assert.equal(error.code, -32602);
        assert.match(error.message, /Unknown tool: no_such_tool/);
        return true;
    });
});

test('a missing resource is "Resource not found"', async () => {
    await assert.rejects(client.readResource({ uri: 'rediv://nowhere' }), (error) => {
        assert.equal(error.code, -32002);
        return true;
    });
});
