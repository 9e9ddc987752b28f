// The projects the conformance test talks about, and the arguments it sends.
import fs from 'node:fs';
import path from 'node:path';

// One second of a 440 Hz tone, 16-bit mono WAV: the clip the timeline plays,
// so the sound report has something to measure.
function toneWAV() {
    const rate = 48000;
    const data = Buffer.alloc(rate * 2);
    for (let i = 0; i < rate; ++i)
        data.writeInt16LE(Math.round(8000 * Math.sin(2 * Math.PI * 440 * i / rate)), 2 * i);
    const header = Buffer.alloc(44);
    header.write('RIFF', 0);
    header.writeUInt32LE(36 + data.length, 4);
    header.write('WAVEfmt ', 8);
    header.writeUInt32LE(16, 16);
    header.writeUInt16LE(1, 20);
    header.writeUInt16LE(1, 22);
    header.writeUInt32LE(rate, 24);
    header.writeUInt32LE(rate * 2, 28);
    header.writeUInt16LE(2, 32);
    header.writeUInt16LE(16, 34);
    header.write('data', 36);
    header.writeUInt32LE(data.length, 40);
    return Buffer.concat([header, data]);
}

const project = {
    version: 1, name: 'ร้านของฉัน', mode: 'manual', lastPhase: 'cut', updatedAt: '2026-01-01T10:00:00Z',
    clipPaths: ['/nonexistent/IMG_1.MOV'], excludedPaths: [], recipe: {},
    timeline: {
        tracks: [{ id: '0B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11', kind: 'primaryVideo', name: 'วิดีโอ', isMagnetic: true,
                   segments: [{ id: '1B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11', sourceURL: 'file:///nonexistent/IMG_1.MOV',
                                sourceStart: 0, duration: 4, timelineStart: 0 }] }],
        renderSize: [1080, 1920], frameRate: 30,
        overlays: [{ id: '2B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11', kind: 'caption', start: 1, duration: 1, text: 'สวัสดี' }],
    },
};

export function writeFixture(home) {
    const projectsDir = path.join(home, 'projects');
    const dir = path.join(projectsDir, 'shop');
    fs.mkdirSync(path.join(dir, 'work', 'words'), { recursive: true });
    const tone = path.join(home, 'tone.wav');
    fs.writeFileSync(tone, toneWAV());
    const withSound = structuredClone(project);
    withSound.timeline.tracks[0].includesSourceAudio = true;
    withSound.timeline.tracks[0].segments[0].sourceURL = 'file://' + tone;
    withSound.timeline.tracks[0].segments[0].duration = 1;
    fs.writeFileSync(path.join(dir, 'project.json'), JSON.stringify(withSound, null, 2));
    fs.writeFileSync(path.join(dir, 'work', 'words', 'IMG_1.json'),
                     JSON.stringify({ segments: [{ text: 'สวัสดีครับ', start: 0, end: 1 }] }));
    return { projectsDir, projectID: 'shop' };
}

// The least arguments a tool needs: the fixture project where one is required.
export function argumentsFor(tool, fixture) {
    const args = {};
    for (const name of tool.inputSchema.required ?? []) {
        if (name === 'project_id')
            args.project_id = fixture.projectID;
    }
    // The timeline's brief form is not part of this build; its JSON form is.
    if (tool.name === 'get_timeline')
        args.format = 'json';
    return args;
}
