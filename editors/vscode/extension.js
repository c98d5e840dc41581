'use strict';
// Starts `scenario_tool lsp` for the line and train sources of a scenario: the editor then shows
// every finding as you type, what a value becomes on hover, keyword completion and an outline.

const vscode = require('vscode');
const {LanguageClient} = require('vscode-languageclient/node');

let client;

function activate(context) {
  const tool = vscode.workspace.getConfiguration('scenarioSources').get('toolPath');
  client = new LanguageClient(
      'scenarioSources', 'Scenario sources', {command: tool, args: ['lsp']}, {
        documentSelector: [
          {scheme: 'file', language: 'scenario-line'},
          {scheme: 'file', language: 'scenario-train'},
        ],
      });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = {activate, deactivate};
