// The projects the conformance test talks about, and the arguments it sends.
import fs from 'node:fs';
import path from 'node:path';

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
    fs.writeFileSync(path.join(dir, 'project.json'), JSON.stringify(project, null, 2));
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
